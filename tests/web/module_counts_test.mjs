// Both web modules count alike: count_sums (tests/web/count_sums.cpp), built
// in each, prints the count of D, the sum and a hash of the counts over the
// D of the differential tests on every path the module has. Every path of
// both modules must give the native build's lines (count_sums_expected.txt),
// which the differential tests check against trial division and the root
// count.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

const webDir = process.env.WEB_DIR ?? 'build-web';
const simdDir = process.env.WEB_SIMD_DIR ?? path.join(webDir, 'cmake-simd');

// The native build's lines (AVX2, portable in vectors and in words alike),
// which its own test count_sums_as_expected checks.
const nativeSums = readFileSync(new URL('count_sums_expected.txt', import.meta.url), 'utf8').trim().split('\n');

// The module's lines by path: {path name: [lines]}.
function sumsOf(script) {
  const output = execFileSync('node', [script], {encoding: 'utf8', maxBuffer: 1 << 20});
  const byPath = {};
  let current = null;
  for (const line of output.trim().split('\n')) {
    if (line.startsWith('path ')) byPath[current = line.slice(5)] = [];
    else byPath[current].push(line);
  }
  return byPath;
}

const modules = [
  ['the plain module', path.join(webDir, 'cmake', 'count_sums.js'), ['portable_words']],
  ['the SIMD module', path.join(simdDir, 'count_sums_simd.js'), ['wasm_simd', 'portable_vectors', 'portable_words']],
];

for (const [name, script, paths] of modules) {
  test(`${name} counts as the native build on every path it has`, () => {
    const byPath = sumsOf(script);
    assert.deepEqual(Object.keys(byPath), paths);
    for (const p of paths) assert.deepEqual(byPath[p], nativeSums, `${name}, ${p} path`);
  });
}
