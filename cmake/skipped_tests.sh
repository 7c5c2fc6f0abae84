#!/bin/sh
# Prints, after a CTest run, each test it skipped with the reason the test
# gave, and each part that a test left out and named in its output, on a
# line of its own that begins "[ SKIPPED  ] " or ends in "skipped" ("lintian
# is not installed: its check of the package is skipped"), read from the
# run's JUnit file.
# Nothing when nothing was skipped. Plain awk: a bare system has no more.
# Usage: skipped_tests.sh ctest-results.xml
[ -f "$1" ] || exit 0
awk '
function unescape(text) {
  gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
  gsub(/&apos;/, "\047", text); gsub(/&amp;/, "\\&", text)
  return text
}
# The lines of a test runner that say no reason: GoogleTest framing.
function is_framing(line) {
  return line == "" || line ~ /^\[/ || line ~ /^Running main\(\)/ || line ~ /^Note: Google Test filter/ ||
         line ~ /: Skipped$/
}
function report(line) {
  if (!shown) print "skipped, and why:"
  shown = 1
  print "  " line
}
/<testcase name="/ {
  name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); name = unescape(name)
  skipped = 0; lines = 0; reading = 0
}
/<skipped/ { skipped = 1 }
{
  line = $0
  if (line ~ /<system-out>/) { reading = 1; sub(/.*<system-out>/, "", line) }
  if (reading) {
    done = sub(/<\/system-out>.*/, "", line)
    out[++lines] = unescape(line)
    if (done) reading = 0
  }
}
/<\/testcase>/ {
  reason = ""
  for (i = 1; i <= lines; i++) {
    if (out[i] ~ /^\[ SKIPPED  \] /) report(name ": " substr(out[i], 14))
    else if (!skipped && out[i] ~ /skipped$/) report(name ": " out[i])
    else if (skipped && !is_framing(out[i])) reason = reason (reason == "" ? "" : "; ") out[i]
  }
  if (skipped) report(name ": " (reason == "" ? "(no reason given)" : reason))
}
' "$1"
