// Linked in front of the game's code (--pre-js): before main runs, the page asks the browser for
// the save's lock, held for as long as the page lives. A second tab of the same game gets no
// lock and is told so instead of playing on a copy of the save that the first tab keeps writing.
// Browsers without Web Locks (or pages outside a secure context) play without the check.
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function () {
  if (!navigator.locks || typeof navigator.locks.request !== "function") {
    Module.kestraSaveLock = "unchecked";
    return;
  }
  addRunDependency("kestra-save-lock");
  navigator.locks.request("kestra-farm-save", { ifAvailable: true }, function (lock) {
    Module.kestraSaveLock = lock ? "held" : "taken";
    removeRunDependency("kestra-save-lock");
    // Resolving would give the lock back: it stays until the page goes.
    return lock ? new Promise(function () {}) : undefined;
  });
});
