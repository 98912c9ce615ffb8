// SPDX-License-Identifier: MIT
// The Node commands' process, made to behave as the native programs' does: the real
// environment, the real answer to isatty, standard input that can be polled without
// blocking and waited on with a timeout, and sleeps that sleep. emscripten's NODERAWFS
// gives the real files and descriptors but none of these; nothing here is for the page.

mergeInto(LibraryManager.library, {
  $NodeHost__deps: ['$FS', '$ENV'],
  // The environment before anything reads it (libc takes it in a constructor); the
  // standard streams once the file system has made them.
  $NodeHost__postset: 'NodeHost.take_environment(); addOnInit(function() { NodeHost.start(); });',
  $NodeHost: {
    // Standard input when it is a pipe, a FIFO or a terminal: read through a second,
    // non-blocking description of the same file, into `pending`. A regular file is always
    // ready and is read as it is, so its offset stays the process's own.
    stdin: null,
    sleeper: null,
    wait_step_ms: 2,

    // The process's own variables, not emscripten's stand-ins for a browser's.
    take_environment: function() {
      ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_'].forEach(function(name) { ENV[name] = undefined; });
      Object.assign(ENV, process.env);
    },

    start: function() {
      var tty = require('tty');
      for (var fd = 0; fd < 3; fd++) {
        if (FS.streams[fd]) FS.streams[fd].tty = tty.isatty(fd);
      }
      NodeHost.sleeper = new Int32Array(new SharedArrayBuffer(4));
      NodeHost.stdin = NodeHost.open_stdin();
      var read = FS.read;
      FS.read = function(stream, buffer, offset, length, position) {
        if (stream.fd === 0 && NodeHost.stdin) return NodeHost.read_stdin(buffer, offset, length);
        return read.apply(this, arguments);
      };
    },

    open_stdin: function() {
      var fs = require('fs');
      try {
        if (fs.fstatSync(0).isFile()) return null;
        var fd = fs.openSync('/proc/self/fd/0', fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
        return { fd: fd, pending: Buffer.alloc(0), ended: false };
      } catch (e) {
        return null;  // a socket, or no /proc: read as it is, blocking
      }
    },

    // Moves what standard input has now into `pending`; never waits.
    fill_stdin: function() {
      var input = NodeHost.stdin;
      if (input.pending.length > 0 || input.ended) return;
      var chunk = Buffer.alloc(65536);
      try {
        var count = require('fs').readSync(input.fd, chunk, 0, chunk.length, null);
        if (count === 0) input.ended = true;
        input.pending = chunk.subarray(0, count);
      } catch (e) {
        if (e.code !== 'EAGAIN') input.ended = true;  // a read error ends the input
      }
    },

    stdin_ready: function() {
      if (!NodeHost.stdin) return true;
      NodeHost.fill_stdin();
      return NodeHost.stdin.pending.length > 0 || NodeHost.stdin.ended;
    },

    // A read that blocks until input comes, as read(2) on a blocking descriptor does.
    read_stdin: function(buffer, offset, length) {
      var input = NodeHost.stdin;
      while (!NodeHost.stdin_ready()) NodeHost.sleep(NodeHost.wait_step_ms);
      var count = Math.min(length, input.pending.length);
      buffer.set(input.pending.subarray(0, count), offset);
      input.pending = input.pending.subarray(count);
      return count;
    },

    sleep: function(ms) {
      if (ms > 0) Atomics.wait(NodeHost.sleeper, 0, 0, ms);
    },
  },

  // poll(2) over NODERAWFS: standard input as it really is; every other descriptor is
  // ready, as files are. A timeout waits in short sleeps, checking standard input between.
  __syscall_poll__deps: ['$NodeHost', '$FS'],
  __syscall_poll: function(fds, nfds, timeout) {
    var deadline = timeout < 0 ? Infinity : Date.now() + timeout;
    for (;;) {
      var ready = 0;
      for (var i = 0; i < nfds; i++) {
        var pollfd = fds + {{{ C_STRUCTS.pollfd.__size__ }}} * i;
        var fd = {{{ makeGetValue('pollfd', C_STRUCTS.pollfd.fd, 'i32') }}};
        var events = {{{ makeGetValue('pollfd', C_STRUCTS.pollfd.events, 'i16') }}};
        var mask = {{{ cDefine('POLLNVAL') }}};
        if (fd < 0) {
          mask = 0;
        } else if (FS.getStream(fd)) {
          mask = {{{ cDefine('POLLOUT') }}};
          if (fd !== 0 || NodeHost.stdin_ready()) mask |= {{{ cDefine('POLLIN') }}};
        }
        mask &= events | {{{ cDefine('POLLERR') }}} | {{{ cDefine('POLLHUP') }}} | {{{ cDefine('POLLNVAL') }}};
        if (mask) ready++;
        {{{ makeSetValue('pollfd', C_STRUCTS.pollfd.revents, 'mask', 'i16') }}};
      }
      var left = deadline - Date.now();
      if (ready > 0 || left <= 0) return ready;
      NodeHost.sleep(Math.min(left, NodeHost.wait_step_ms));
    }
  },

  retropc_node_sleep__deps: ['$NodeHost'],
  retropc_node_sleep: function(ms) { NodeHost.sleep(ms); },

  retropc_node_pid: function() { return process.pid; },
});
