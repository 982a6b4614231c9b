#!/usr/bin/env bash
# Installs the build dependencies and the test peers when they are missing.
set -euo pipefail
need=()
# Test peers: python3-ezdxf, python3-matplotlib, librecad-data, z88-data (.dwg drawings), gdal-bin
# (ogrinfo); xvfb, xdotool and x11-apps (xwd) for the live window.
for pkg in cmake g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev \
           libpango1.0-dev libx11-dev libreadline-dev fonts-dejavu-core python3-ezdxf python3-matplotlib librecad-data z88-data \
           xvfb xdotool x11-apps gdal-bin; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
