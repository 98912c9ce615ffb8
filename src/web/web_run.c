// SPDX-License-Identifier: MIT
/* The page starts a program here rather than through emscripten's own call of main: a
   main that returns after the program has handed the thread back (and been resumed by
   Asyncify) returns to the browser, not to that call, so its status would be lost. Here
   every way out goes through exit(), which runs the machine's end and tells the page. C,
   since C++ may not call main. */
#define _GNU_SOURCE /* program_invocation_name */ /* NOLINT(bugprone-reserved-identifier) */
#include <emscripten/emscripten.h>
#include <errno.h>
#include <stdlib.h>

int main(int argc, char** argv);
/* The page's host (web_host.js): its settings, driver files and output lines. A program
   that never sleeps would otherwise not link it in. */
void retropc_web_host(void);

EMSCRIPTEN_KEEPALIVE void retropc_web_run(void) {
    /* The program's name, as the page gave it (Module.thisProgram). */
    static char* arguments[] = {NULL, NULL};
    retropc_web_host();
    arguments[0] = program_invocation_name;
    exit(main(1, arguments));
}
