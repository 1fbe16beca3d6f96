#!/bin/sh
# Installs the build into a fresh prefix and builds a C program against it
# twice, once with pkg-config and once with find_package(inkread); both read
# the sample page. Also checks the installed tool, manual page, soname and
# the Python package.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/inkread-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(ls -d "$prefix"/lib*)
test -f "$prefix/include/inkread.h"
test -x "$prefix/bin/inkread"
test -f "$prefix/share/man/man1/inkread.1"
test -L "$libdir/libinkread.so"
readelf -d "$libdir/libinkread.so" | grep -q 'SONAME.*libinkread\.so\.0'
"$prefix/bin/inkread" --version | grep -q '^inkread [0-9]'

expected=$(LD_LIBRARY_PATH=$libdir "$prefix/bin/inkread" "$source/samples/page.png" | head -1)
[ -n "$expected" ]

# pkg-config
export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -o "$work/with-pkg-config" "$source/tests/install/consumer/main.c" $(pkg-config --cflags --libs inkread)
got=$(LD_LIBRARY_PATH=$libdir "$work/with-pkg-config" "$source/samples/page.png" | tr -d '\r' | head -1)
[ "$got" = "$expected" ] || { echo "pkg-config program read '$got', expected '$expected'"; exit 1; }

# find_package
cmake -S "$source/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer" >/dev/null
got=$(LD_LIBRARY_PATH=$libdir "$work/consumer/consumer" "$source/samples/page.png" | tr -d '\r' | head -1)
[ "$got" = "$expected" ] || { echo "find_package program read '$got', expected '$expected'"; exit 1; }
# The Python package, where Debian's python3 looks under this prefix.
package=$(ls -d "$prefix"/lib/python3*/dist-packages 2>/dev/null | head -1)
if [ -n "$package" ] && [ -x /usr/bin/python3 ]; then
  got=$(PYTHONPATH=$package /usr/bin/python3 -c 'import sys, inkread; print(inkread.read(sys.argv[1]).text.splitlines()[0])' "$source/samples/page.png")
  [ "$got" = "$expected" ] || { echo "the installed Python package read '$got', expected '$expected'"; exit 1; }
fi
echo "installed and used from $prefix"
