// SPDX-License-Identifier: MIT
// The page's side of a program's process: the settings the page chose as its environment
// (Module.environment), the driver files in its current folder (Module.files), standard
// input at its end, standard output and error as lines for the page (Module.print,
// Module.printErr), and no terminal. Nothing here draws: that is browser.js.

mergeInto(LibraryManager.library, {
  $WebHost__deps: ['$FS', '$ENV'],
  $WebHost__postset: 'WebHost.prepare();',
  $WebHost: {
    prepare: function() {
      Object.assign(ENV, Module['environment'] || {});
      // Nobody types at standard input: it is at its end, as /dev/null is for a program
      // started from a desktop launcher.
      Module['stdin'] = function() { return null; };
      Module['stdout'] = WebHost.lines(function(text) { if (Module['print']) Module['print'](text); });
      Module['stderr'] = WebHost.lines(function(text) { if (Module['printErr']) Module['printErr'](text); });
      addOnPreRun(function() {
        // emscripten's stand-in terminal reads with window.prompt(); the page has none.
        ['/dev/tty', '/dev/tty1'].forEach(function(path) {
          try { FS.unlink(path); } catch (e) { /* not made by this emscripten */ }
        });
        var files = Module['files'] || {};
        Object.keys(files).forEach(function(name) { FS.writeFile(name, files[name]); });
      });
      // A file the program wrote in its folder (a recording), also after its end; null
      // when there is none.
      Module['readFile'] = function(name) {
        try { return FS.readFile(name); } catch (e) { return null; }
      };
      // A last line without its line feed still reaches the page before the end does.
      var told = Module['onExit'];
      Module['onExit'] = function(status) {
        WebHost.flushers.forEach(function(flush) { flush(); });
        if (told) told(status);
      };
    },

    flushers: [],

    // A byte-at-a-time writer that hands over whole lines, and what is left at the end.
    lines: function(take) {
      var bytes = [];
      var decoder = new TextDecoder();
      var line = function() {
        take(decoder.decode(new Uint8Array(bytes)));
        bytes = [];
      };
      WebHost.flushers.push(function() { if (bytes.length > 0) line(); });
      return function(byte) {
        if (byte === 10) {
          line();
        } else if (byte !== null) {
          bytes.push(byte);
        }
      };
    },
  },

  // Called once by the page's start (web_run.c) so that the host above is linked into
  // every program, whatever else the program calls; its work is done by then.
  retropc_web_host__deps: ['$WebHost'],
  retropc_web_host: function() {},

  // nanosleep's (web_host.cpp): the thread goes back to the browser for the time asked.
  retropc_web_sleep__deps: ['$WebHost', '$Monitor'],
  retropc_web_sleep: function(milliseconds) {
    Monitor.handBack(Math.max(milliseconds, 0), false);
  },
});
