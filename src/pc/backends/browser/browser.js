// SPDX-License-Identifier: MIT
// The browser display's JavaScript half: the canvas the monitor is drawn on, and the ways
// the program hands the page's thread back to the browser (a yield at the refresh, a wait
// that a key ends early; the page's sleeps use the same), which Asyncify unwinds and later
// rewinds. The page
// learns of modes, waits, the picture and what the platform says through its own hooks on
// the module (onMode, onWaiting, onDraw, onNotice, onStatus, onPace) and the module's
// picture(), typedKeys() and stop().

mergeInto(LibraryManager.library, {
  $Monitor__deps: ['$Asyncify', '$callUserCallback', '$specialHTMLTargets'],
  $Monitor__postset: 'Monitor.install();',
  $Monitor: {
    canvas: null,
    context: null,
    channel: null,
    resume: null,      // wakes the program from the hand-back under way
    keyEndsWait: false,
    timer: 0,
    backAt: 0,         // when the program last had the thread back
    stopAsked: false,
    waiting: false,
    png: null,         // the last picture the page was given, an indexed PNG
    typedKeys: '',     // the keys typed on the page so far, as a key script

    // What the page may call on the module.
    install: function() {
      // The picture on the canvas as an indexed PNG (a Uint8Array), or null before the
      // first picture; after the program's end, its last one.
      Module['picture'] = function() {
        if (!ABORT && Monitor.canvas) Module['_retropc_browser_picture_png']();
        return Monitor.png;
      };
      // The keys typed on the page so far as a key script that, typed ahead after the
      // run's own, types them again at the same points of the run.
      Module['typedKeys'] = function() { return Monitor.typedKeys; };
      // Ends the program at its next refresh, as closing the window does.
      Module['stop'] = function() {
        Monitor.stopAsked = true;
        Monitor.wake();
      };
    },

    // Gives the thread to the browser until `resume` runs. A wait of `milliseconds` < 0
    // lasts until the browser has run what is queued (a message to ourselves, which no
    // timer clamping slows).
    handBack: function(milliseconds, keyEndsWait) {
      if (!Monitor.rewinding() && Monitor.stopAsked) return;
      Asyncify.handleSleep(function(wakeUp) {
        Monitor.keyEndsWait = keyEndsWait;
        Monitor.resume = function() {
          Monitor.resume = null;
          clearTimeout(Monitor.timer);
          Monitor.backAt = performance.now();
          callUserCallback(wakeUp);
        };
        if (milliseconds < 0) {
          Monitor.channel.port2.postMessage(0);
        } else {
          Monitor.timer = setTimeout(Monitor.resume, milliseconds);
        }
      });
    },

    // Whether the program is coming back from a hand-back: the call that handed the
    // thread back is made again, and must reach handleSleep again, whatever it would
    // decide now.
    rewinding: function() {
      return Asyncify.state === Asyncify.State.Rewinding;
    },

    // Ends a wait early, once the event that ended it is done with.
    wake: function() {
      if (!Monitor.resume) return;
      var resume = Monitor.resume;
      clearTimeout(Monitor.timer);
      Monitor.timer = setTimeout(function() { if (Monitor.resume === resume) resume(); }, 0);
    },
  },

  retropc_browser_start__deps: ['$Monitor'],
  retropc_browser_start: function() {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    Monitor.canvas = canvas;
    Monitor.context = canvas.getContext('2d', { alpha: false });
    specialHTMLTargets['!canvas'] = canvas;
    Monitor.channel = new MessageChannel();
    Monitor.channel.port1.onmessage = function() { if (Monitor.resume) Monitor.resume(); };
    Monitor.backAt = performance.now();
    return 1;
  },

  retropc_browser_show_mode__deps: ['$Monitor'],
  retropc_browser_show_mode: function(label, width, height) {
    Monitor.canvas.width = width;
    Monitor.canvas.height = height;
    if (Module['onMode']) Module['onMode'](UTF8ToString(label), width, height);
  },

  retropc_browser_draw__deps: ['$Monitor'],
  retropc_browser_draw: function(pixels, width, height) {
    var canvas = Monitor.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Monitor.context.putImageData(new ImageData(bytes, width, height), 0, 0);
    if (Module['onDraw']) Module['onDraw']();
  },

  retropc_browser_yield__deps: ['$Monitor'],
  retropc_browser_yield: function(gap) {
    if (Monitor.rewinding() || performance.now() - Monitor.backAt >= gap) Monitor.handBack(-1, false);
  },

  retropc_browser_wait__deps: ['$Monitor'],
  retropc_browser_wait: function(milliseconds) {
    Monitor.handBack(milliseconds, true);
  },

  retropc_browser_key_typed__deps: ['$Monitor'],
  retropc_browser_key_typed: function() {
    if (Monitor.keyEndsWait) Monitor.wake();
  },

  retropc_browser_set_waiting__deps: ['$Monitor'],
  retropc_browser_set_waiting: function(waiting) {
    waiting = waiting !== 0;
    if (waiting === Monitor.waiting) return;
    Monitor.waiting = waiting;
    if (Module['onWaiting']) Module['onWaiting'](waiting);
  },

  retropc_browser_stop_asked__deps: ['$Monitor'],
  retropc_browser_stop_asked: function() {
    return Monitor.stopAsked ? 1 : 0;
  },

  retropc_browser_keep_png__deps: ['$Monitor'],
  retropc_browser_keep_png: function(bytes, size) {
    Monitor.png = HEAPU8.slice(bytes, bytes + size);
  },

  retropc_browser_keep_typed_keys__deps: ['$Monitor'],
  retropc_browser_keep_typed_keys: function(script) {
    Monitor.typedKeys = UTF8ToString(script);
  },

  retropc_browser_toggle_full_screen__deps: ['$Monitor'],
  retropc_browser_toggle_full_screen: function() {
    // A refusal (no permission, no full screen here) leaves the page as it is.
    var ignore = function() {};
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(ignore);
    } else {
      var target = Module['fullScreenElement'] || Monitor.canvas;
      if (target.requestFullscreen) target.requestFullscreen().catch(ignore);
    }
  },

  // What the platform says where the viewer looks: a notice for a while, a lasting state
  // ("" when it is over), the pace after Ctrl+F11 or Ctrl+F12.
  retropc_browser_notice: function(text) {
    if (Module['onNotice']) Module['onNotice'](UTF8ToString(text));
  },
  retropc_browser_status: function(text) {
    if (Module['onStatus']) Module['onStatus'](UTF8ToString(text));
  },
  retropc_browser_pace: function(name) {
    if (Module['onPace']) Module['onPace'](UTF8ToString(name));
  },

  retropc_browser_stop__deps: ['$Monitor'],
  retropc_browser_stop: function() {
    clearTimeout(Monitor.timer);
    Monitor.resume = null;
    if (Monitor.channel) Monitor.channel.port1.close();
    delete specialHTMLTargets['!canvas'];
  },
});
