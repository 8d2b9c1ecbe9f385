// beamroll-batch.js under node: the program sees node's environment
// (SOURCE_DATE_EPOCH, BEAMROLL_THREADS ...) as a native program sees its own.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
