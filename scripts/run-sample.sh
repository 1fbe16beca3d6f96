#!/bin/sh
# Sets up, builds the tool and reads the sample page kept in the repository.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target inkread_cli -j2 >/dev/null
build/inkread samples/page.png
