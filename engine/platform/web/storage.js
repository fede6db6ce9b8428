// The player's data folder in the browser: IndexedDB's file system mounted at /data and
// filled from the browser's storage before main() runs, so the game reads its save the way
// it does on the desktop. After each write the folder is copied back (commit), one copy in
// flight at a time: a write that comes while one is running is folded into the next copy.
// Where the browser refuses its storage (private windows, a full quota) the console says so
// and the game plays on with what it has in memory.
//
// Copying to IndexedDB takes a moment that a page reloaded or closed at once may not give
// it, so each commit also keeps the save in localStorage, which is written before the call
// returns; a start takes whichever of the two is newer.
//
// One tab holds the save (a Web Lock, which the browser releases when the tab goes). A tab
// opened while another holds it plays without writing, as a second copy does on the
// desktop, and takes over when the holder closes: it reads the storage again, and the game
// then takes the save as the other tab left it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var folder = '/data';
  var saveFile = folder + '/gameData.pel';
  var mirrorKey = 'vantrel-save ' + location.pathname;
  var state = { mounted: false, running: false, again: false, failed: false, held: true };
  function report(what, err) {
    console.error('vantrel: ' + what + ' (' + (err && (err.message || err.name || err)) + '); ' +
                  'progress made now may not be kept after this page closes');
  }
  function mirror() {
    try {
      var text = FS.readFile(saveFile, { encoding: 'utf8' });
      localStorage.setItem(mirrorKey, JSON.stringify({ at: Date.now(), text: text }));
    } catch (e) {}
  }
  // The copy in localStorage, when it is newer than the file IndexedDB gave back.
  function restoreMirror() {
    var kept = null;
    try { kept = JSON.parse(localStorage.getItem(mirrorKey)); } catch (e) {}
    if (!kept || typeof kept.text !== 'string' || typeof kept.at !== 'number') return;
    var text = null, at = 0;
    try {
      text = FS.readFile(saveFile, { encoding: 'utf8' });
      at = new Date(FS.stat(saveFile).mtime).getTime();
    } catch (e) {}
    if (text === kept.text || (text !== null && kept.at < at)) return;
    try { FS.writeFile(saveFile, kept.text); } catch (e) {}
  }
  function copyOut() {
    state.running = true;
    state.again = false;
    FS.syncfs(false, function(err) {
      state.running = false;
      if (err) {
        report('the save could not be stored in the browser', err);
        state.failed = true;
      } else if (state.failed) {
        console.info('vantrel: the save is stored in the browser again');
        state.failed = false;
      }
      if (state.again) copyOut();
      if (!state.running && Module['onSaveStored']) Module['onSaveStored'](!err);
    });
  }
  Module['vantrelStorage'] = {
    commit: function() {
      if (!state.held) return;
      mirror();
      if (!state.mounted) return;
      if (state.running) state.again = true;
      else copyOut();
    },
    busy: function() { return state.running || state.again; },
    held: function() { return state.held; }
  };
  try {
    FS.mkdir(folder);
  } catch (e) {}

  var forever = function() { return new Promise(function() {}); };
  if (navigator.locks && navigator.locks.request) {
    addRunDependency('vantrel-lock');
    navigator.locks.request('vantrel-save', { ifAvailable: true }, function(lock) {
      state.held = !!lock;
      removeRunDependency('vantrel-lock');
      if (lock) return forever();
      console.warn('vantrel: the game is open in another tab; progress here is not saved until that tab closes');
      navigator.locks.request('vantrel-save', function() {
        var takeOver = function() {
          restoreMirror();
          state.held = true;
          console.info('vantrel: the other tab closed; this tab saves from now on');
        };
        if (state.mounted) FS.syncfs(true, function(err) {
          if (err) report('the save in the browser could not be read', err);
          takeOver();
        });
        else takeOver();
        return forever();
      });
    }).catch(function(e) {
      state.held = true;
      removeRunDependency('vantrel-lock');
      console.warn('vantrel: no lock between tabs here (' + e.message + ')');
    });
  }

  if (typeof indexedDB === 'undefined') {
    report('this browser keeps no storage for pages', 'no IndexedDB');
    restoreMirror();
    return;
  }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    report('the browser storage cannot be opened', e);
    restoreMirror();
    return;
  }
  addRunDependency('vantrel-data');
  FS.syncfs(true, function(err) {
    if (err) report('the save in the browser could not be read', err);
    else state.mounted = true;
    restoreMirror();
    removeRunDependency('vantrel-data');
  });
});
