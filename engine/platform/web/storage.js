// The player's data folder in the browser: IndexedDB's file system mounted at /data and
// filled from the browser's storage before main() runs, so the game reads its save the way
// it does on the desktop. After each write the folder is copied back (commit), one copy in
// flight at a time: a write that comes while one is running is folded into the next copy.
// Where the browser refuses its storage (private windows, a full quota) the console says so
// and the game plays on with what it has in memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var folder = '/data';
  var state = { mounted: false, running: false, again: false, failed: false };
  function report(what, err) {
    console.error('vantrel: ' + what + ' (' + (err && (err.message || err.name || err)) + '); ' +
                  'progress made now may not be kept after this page closes');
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
      if (!state.mounted) return;
      if (state.running) state.again = true;
      else copyOut();
    },
    busy: function() { return state.running || state.again; }
  };
  try {
    FS.mkdir(folder);
  } catch (e) {}
  if (typeof indexedDB === 'undefined') {
    report('this browser keeps no storage for pages', 'no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    report('the browser storage cannot be opened', e);
    return;
  }
  addRunDependency('vantrel-data');
  FS.syncfs(true, function(err) {
    if (err) report('the save in the browser could not be read', err);
    else state.mounted = true;
    removeRunDependency('vantrel-data');
  });
});
