// The player's data in the browser: Emscripten's IDBFS mounted where the game keeps
// it (IndexedDB underneath), read back before main() runs and written after every
// change, once the frame that made it is over. Where storage is blocked (a private
// window, a locked-down browser) or a write fails (a full quota) the page says so once
// and the game plays on in memory. One tab at a time owns the store, by a Web Lock
// held for the tab's life: another tab waits, and its play-here asks the owner to
// write its last state, stop and let go. Built into volley.js (--pre-js).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = '/home/web_user/.local/share/volley';
  var usable = true, syncing = false, again = false, settled = [];
  function lost(why) {
    if (!usable) return;
    usable = false;
    console.warn('player data stays in memory: ' + why);
    if (Module.onStorageLost) Module.onStorageLost();
  }
  // Writes what changed; `then` runs once no write is in flight or asked for.
  function sync(then) {
    if (then) settled.push(then);
    if (!usable) return settle();
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) lost(err);
      if (usable && again) { again = false; sync(); } else settle();
    });
  }
  function settle() {
    settled.splice(0).forEach(function (then) { then(); });
  }
  // IDBFS hears neither a transaction's abort (a full quota refuses a write as it
  // commits) nor a request's error (it reads `this.error` off the wrong object), and then
  // never calls back: the sync answers once, with the first failure among them.
  var reconcile = IDBFS.reconcile;
  IDBFS.reconcile = function (src, dst, callback) {
    var db = src.type === 'remote' ? src.db : dst.db, open = db.transaction, answered = false;
    function answer(err) {
      if (answered) return;
      answered = true;
      callback(err);
    }
    db.transaction = function () {
      var t = open.apply(this, arguments);
      function failed(e) { answer(t.error || (e.target && e.target.error) || new Error('the write failed')); }
      t.addEventListener('error', failed);
      t.addEventListener('abort', failed);
      return t;
    };
    try {
      reconcile.call(this, src, dst, answer);
    } catch (e) {
      answer(e);
    } finally {
      db.transaction = open;
    }
  };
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
  function read() {
    FS.syncfs(true, function (err) {
      if (err) lost(err);
      else watchWrites();
      removeRunDependency('volley-data');
    });
  }
  addRunDependency('volley-data');
  if (!navigator.locks || typeof BroadcastChannel !== 'function') return read();

  // ---------------------------------------------------------------- one tab at a time
  var name = 'volley-store', tell = Module.onStoreState || function () {};
  var channel = new BroadcastChannel(name);
  var waiting = new AbortController();  // null once the lock is this tab's
  var letGo = null, started = false, leaving = false, asking = 0, stuck = 0;
  navigator.locks.request(name, { signal: waiting.signal }, function () {
    waiting = null;
    clearInterval(asking);
    clearTimeout(stuck);
    tell('owned');
    read();
    return new Promise(function (release) { letGo = release; });
  }).catch(function () {});  // given up on the way into the back-forward cache
  addOnPostRun(function () { started = true; });

  // Asks the owner to let go until it does (an owner still loading answers once its
  // game runs). One that never does is hung: this tab gets the lock when it is closed.
  function ask() {
    tell('asked');
    channel.postMessage('let go');
    asking = setInterval(function () { channel.postMessage('let go'); }, 1000);
    stuck = setTimeout(function () { tell('stuck'); }, 5000);
  }
  // A page loaded again (or from the other tab's play-here) asks at once; otherwise a
  // moment's grace, as the page it replaces lets go only once it is gone.
  var take = false;
  try {
    take = sessionStorage.getItem(name) !== null;
    sessionStorage.removeItem(name);
  } catch (e) {}
  if (take) ask();
  else setTimeout(function () { if (waiting) tell('busy', ask); }, 1000);

  // The game stops first (its frames and its sound), then its last state is written,
  // then nothing more is, and only then the lock goes.
  function stopGame() {
    leaving = true;
    Module.pauseMainLoop();
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio) audio.suspend().catch(function () {});
  }
  channel.onmessage = function (e) {
    if (e.data !== 'let go' || !letGo || !started || leaving) return;
    stopGame();
    sync(function () {
      usable = false;
      channel.close();
      tell('moved', function () {
        try { sessionStorage.setItem(name, 'take'); } catch (e) {}
        location.reload();
      });
      letGo();
    });
  };
  // A page kept in the back-forward cache would keep the lock: it lets go as it
  // leaves and loads afresh if it comes back, as another tab may have played since.
  addEventListener('pagehide', function (e) {
    if (!e.persisted) return;
    if (waiting) waiting.abort();
    else if (letGo && !leaving) {
      stopGame();
      usable = false;
      letGo();
    }
  });
  addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });
});
