#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when they are
# missing. Safe to run again: it installs nothing that is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its runtime build the fuzz targets and clang-format checks the style; chromium and nodejs run the
# browser tests of the HTML report, and poppler-utils reads back the PDF
# that chromium prints; pybind11, numpy, pandas and pytest build and test the
# Python package for Debian's python3; distributed runs its risk samples on a Dask cluster.
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libexpat1-dev
  clang clang-format libclang-rt-14-dev chromium nodejs python3-jsonschema poppler-utils
  pybind11-dev python3-pybind11 python3-dev python3-numpy python3-pandas python3-pytest python3-distributed)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

# npm comes with some builds of nodejs; Debian's own nodejs needs the package.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

# The browser tests' npm packages, exactly as the lock file names them; they
# drive the chromium above and download no browser of their own.
install_browser_test_packages() {
  (cd tests/browser && npm ci --no-audit --no-fund --prefer-offline --loglevel=error)
}

if [ ${#missing[@]} -eq 0 ]; then
  install_browser_test_packages
  exit 0
fi

echo "Installing missing packages: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo_command=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_command=(sudo)
else
  echo "error: missing packages ${missing[*]} and no way to install them (not root, no sudo)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_command[@]}" apt-get update -qq || true
"${sudo_command[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_browser_test_packages
