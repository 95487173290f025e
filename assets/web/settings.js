// The page's settings: settings.txt beside index.html, in the desktop's format (the
// ranking server, the settings panel's addresses), is its deployer's to write. It is
// copied to /page/settings.txt, where the game reads it (main/Runtime.cpp), before main()
// runs; without one the built-in addresses stay. Asked for as the script starts, so it
// comes while the game's own files load. Built into volley.js (--pre-js).
var pageSettings = fetch('settings.txt', { cache: 'no-cache' })
  .then(function (response) { return response.ok ? response.text() : ''; })
  .catch(function () { return ''; });
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('volley-settings');
  pageSettings.then(function (text) {
    if (text) {
      FS.mkdirTree('/page');
      FS.writeFile('/page/settings.txt', text);
    }
    removeRunDependency('volley-settings');
  });
});
