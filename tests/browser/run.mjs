// SPDX-License-Identifier: MIT
// Runs the page's tests with node's test runner, or says why they cannot run here and
// exits with 77, which CTest counts as skipped; with RETROPC_REQUIRE_BROWSER=1 (CI) that
// is a failure instead.
import { spawnSync } from 'node:child_process';
import { appendFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { missingPrerequisite } from './harness.mjs';

const why = await missingPrerequisite();
if (why) {
  const required = process.env.RETROPC_REQUIRE_BROWSER === '1';
  console.log(`${required ? 'failed' : 'skipped'}: ${why}`);
  if (!required && process.env.RETROPC_SKIP_LOG) appendFileSync(process.env.RETROPC_SKIP_LOG, `${why}\n`);
  process.exit(required ? 1 : 77);
}
const folder = path.dirname(fileURLToPath(import.meta.url));
const run = spawnSync(process.execPath, ['--test', '--test-reporter=tap', path.join(folder, 'page.test.mjs'),
                                         path.join(folder, 'reach.test.mjs')],
                      { stdio: 'inherit' });
process.exit(run.status ?? 1);
