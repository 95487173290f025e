// The player's data in the browser: Emscripten's IDBFS mounted where the game keeps
// it (IndexedDB underneath), read back before main() runs and written after every
// change, once the frame that made it is over. Where storage is blocked (a private
// window, a locked-down browser) the page says so once and the game plays on in
// memory. Built into volley.js (--pre-js).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/home/web_user/.local/share/volley';
  var usable = true, syncing = false, again = false;
  function lost(why) {
    if (!usable) return;
    usable = false;
    console.warn('player data stays in memory: ' + why);
    if (Module.onStorageLost) Module.onStorageLost();
  }
  function sync() {
    if (!usable) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) lost(err);
      else if (again) { again = false; sync(); }
    });
  }
  FS.mkdirTree(dir);
  try {
    if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    lost(e);
    return;
  }
  // Every write below the folder asks for a sync after the current frame; watched only
  // once the stored files are in, or their own loading would write back a half.
  function watchWrites() {
    var stream = MEMFS.ops_table.file.stream, write = stream.write;
    var queued = false;
    stream.write = function (s) {
      if (usable && s.path && s.path.indexOf(dir + '/') === 0 && !queued) {
        queued = true;
        setTimeout(function () { queued = false; sync(); }, 0);
      }
      return write.apply(this, arguments);
    };
  }
  addRunDependency('volley-data');
  FS.syncfs(true, function (err) {
    if (err) lost(err);
    else watchWrites();
    removeRunDependency('volley-data');
  });
});
