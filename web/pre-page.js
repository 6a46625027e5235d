// The page's side of the game's start: the save folder comes back from
// IndexedDB before main runs (so the first frame sees the stored files), every
// save commit is copied back to it, and main gets the page's arguments.
//
// The address picks the command line: `?args=--headless%20--frames%20600` (words
// split on spaces); `fps=N` paces frames from a timer (BEAMRUN_WEB_FPS). A
// page that embeds the game may instead set `window.beamrunArguments` (a
// list) and `window.beamrunSetup(Module, FS)` (called before main, to write
// files) before this script loads.
var SAVE_DIR = '/home/web_user/.local/share/beamrun';
var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');

Module['canvas'] = Module['canvas'] || document.getElementById('canvas');

Module['preRun'] = (Module['preRun'] || []).concat([function() {
  ENV['BEAMRUN_ASSETS'] = '/assets';
  if (query.get('fps')) ENV['BEAMRUN_WEB_FPS'] = query.get('fps');
  FS.mkdirTree(SAVE_DIR);
  FS.mount(IDBFS, {}, SAVE_DIR);
  addRunDependency('beamrun-save');
  FS.syncfs(true, function(err) {
    if (err) console.warn('beamrun: the stored save could not be read: ' + err);
    removeRunDependency('beamrun-save');
  });
}]);

// One copy to IndexedDB at a time; a commit during a copy asks for another.
// Each copy is one IndexedDB transaction, taken between two commits, so the
// stored folder is always one commit's whole state.
(function() {
  var busy = false, again = false;
  Module['beamrunSyncs'] = 0;
  Module['beamrunPersist'] = function persist() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function(err) {
      busy = false;
      if (err) console.warn('beamrun: the save could not be stored: ' + err);
      else Module['beamrunSyncs']++;
      if (again) { again = false; persist(); }
    });
  };
  Module['beamrunIdle'] = function() { return !busy && !again; };
})();

Module['onRuntimeInitialized'] = function() {
  var args = window.beamrunArguments ||
      (query.get('args') ? query.get('args').split(' ').filter(function(a) { return a; }) : []);
  if (window.beamrunSetup) window.beamrunSetup(Module, FS);
  Module['beamrunExit'] = null;
  try {
    callMain(args);
  } finally {
    Module['beamrunExit'] = EXITSTATUS;
    if (Module['onMainReturned']) Module['onMainReturned'](EXITSTATUS);
  }
};
