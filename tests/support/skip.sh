# SPDX-License-Identifier: MIT
# Sourced by the shell tests: skip REASON says why and exits 77, which CTest counts as
# skipped; the reason also goes to RETROPC_SKIP_LOG for the summary at the end of the run.
skip() {
    echo "skipped: $*"
    [ -z "${RETROPC_SKIP_LOG:-}" ] || echo "$*" >>"$RETROPC_SKIP_LOG"
    exit 77
}
