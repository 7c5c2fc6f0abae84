#!/bin/sh
# cmake/skipped_tests.sh over a JUnit file as CTest writes it: a test skipped
# by its return code, one skipped by GoogleTest, a passed test that left a
# part out in either way of saying so, a passed test that says nothing, and
# the escapes of XML, must give each reason once and nothing else.
# Usage: skipped_tests_test.sh SOURCE_DIR
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/results.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="5" failures="0" disabled="0" skipped="2">
	<testcase name="parallel_chunks" classname="parallel_chunks" time="0.001" status="notrun">
		<skipped message="SKIP_RETURN_CODE=77"/>
		<system-out>GNU parallel is not installed (Debian package parallel): skipped
</system-out>
	</testcase>
	<testcase name="heap.refused" classname="heap.refused" time="0.01" status="notrun">
		<skipped message="Regular Expression match"/>
		<system-out>Running main() from ./googletest/src/gtest_main.cc
Note: Google Test filter = heap.refused
[ RUN      ] heap.refused
e2e_heap_test.cpp:34: Skipped
the sanitizers keep the heap &lt;to themselves&gt; &amp; more

[  SKIPPED ] heap.refused (0 ms)
</system-out>
	</testcase>
	<testcase name="paths" classname="paths" time="1" status="run">
		<system-out>[ RUN      ] paths
[ SKIPPED  ] the AVX-512 path: this build or processor lacks it
[       OK ] paths (1 ms)
</system-out>
	</testcase>
	<testcase name="package" classname="package" time="1" status="run">
		<system-out>lintian is not installed: its check of the package is skipped
installed and packaged classno works
</system-out>
	</testcase>
	<testcase name="quiet" classname="quiet" time="1" status="run">
		<system-out>refused_token_is_skipped_up_to_white_space passed
</system-out>
	</testcase>
</testsuite>
XML
cat > "$work/expected" <<'TEXT'
skipped, and why:
  parallel_chunks: GNU parallel is not installed (Debian package parallel): skipped
  heap.refused: the sanitizers keep the heap <to themselves> & more
  paths: the AVX-512 path: this build or processor lacks it
  package: lintian is not installed: its check of the package is skipped
TEXT
sh "$1/cmake/skipped_tests.sh" "$work/results.xml" > "$work/got"
diff "$work/expected" "$work/got"
# Nothing skipped, nothing said; no file (CTest did not run), nothing said.
sed -e '/<testcase name="parallel_chunks"/,/<\/testcase>/d' -e '/<testcase name="heap/,/<\/testcase>/d' \
  -e '/<testcase name="paths"/,/<\/testcase>/d' -e '/<testcase name="package"/,/<\/testcase>/d' \
  "$work/results.xml" > "$work/quiet.xml"
test -z "$(sh "$1/cmake/skipped_tests.sh" "$work/quiet.xml")"
test -z "$(sh "$1/cmake/skipped_tests.sh" "$work/none.xml")"
echo "skipped tests and their reasons are reported, each once"
