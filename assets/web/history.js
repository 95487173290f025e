// The browser's back gesture as the game's back key: while the game runs, the page
// keeps one history entry of its own on top, so going back stays on the page and
// closes what the game's back key would close; the entry is put back each time. When
// the game quits (its back at the home, with nothing open) the page leaves by going
// back once more, as an installed app's back does; with nowhere to go back to it says
// the tab can be closed, and plays on. Built into volley.js (--pre-js).
(function () {
  var leaving = false;
  function ours() { return history.state && history.state.volley; }
  function keep() {
    if (!ours() && !leaving) history.pushState({ volley: true }, '');
  }
  // Browsers skip an entry a page added before the player did anything on it: the
  // entry is added again at each tap or key.
  ['pointerdown', 'keydown'].forEach(function (type) { addEventListener(type, keep, true); });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(keep);
  addEventListener('popstate', function () {
    if (ours() || leaving) return;
    Module.ccall('volley_page_back', null, [], []);
    // The game answers in its next frame: a quit by then leaves, else the entry is back.
    requestAnimationFrame(function () { requestAnimationFrame(keep); });
  });
  Module.onQuit = function () {
    leaving = true;
    if (ours()) history.go(-2); else history.back();
    setTimeout(function () {
      leaving = false;
      keep();
      if (Module.showNotice) Module.showNotice('You can close this tab.');
    }, 1000);
  };
})();
