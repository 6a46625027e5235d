// The node build runs the desktop's command line: node's environment is the
// game's (HOME, XDG_DATA_HOME, BEAMRUN_ASSETS), and files are the real ones.
Module['preRun'] = (Module['preRun'] || []).concat([function() {
  for (var k in process.env) ENV[k] = process.env[k];
}]);
