// The unit suite under node sees the shell's environment, as a native test would, and finds the
// game's content in the source tree unless PROWL_CONTENT names another folder.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var k in process.env) ENV[k] = process.env[k];
  if (!ENV['PROWL_CONTENT']) ENV['PROWL_CONTENT'] = PROWL_ROOT_CONTENT;
});
