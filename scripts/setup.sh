#!/bin/sh
# Installs what inkread needs to build and test on Debian 12 (run as root).
set -eu
packages="build-essential cmake pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev
  libdevil-dev fonts-dejavu-core fonts-liberation zint imagemagick openjdk-17-jdk-headless junit5
  python3 python3-dev pybind11-dev python3-numpy python3-pil python3-distributed"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
export DEBIAN_FRONTEND=noninteractive
echo "installing:$missing"
apt-get install -y --no-install-recommends $missing </dev/null || {
  apt-get update </dev/null
  apt-get install -y --no-install-recommends $missing </dev/null
}
