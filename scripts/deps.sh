#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and its tests need (only what is missing).
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config ccache lld
      clang libclang-rt-14-dev
      qt6-base-dev qt6-base-dev-tools libfontconfig-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql qt6-serialport-dev libgl-dev
      qt6-webengine-dev qt6-declarative-dev
      libsqlite3-dev libpq-dev libssl-dev libcurl4-openssl-dev libbenchmark-dev
      libxlsxwriter-dev libzip-dev libhunspell-dev hunspell-es
      libfreexl-dev mdbtools-dev python3-xlwt python3-dbf
      postgresql postgresql-contrib
      python3 python3-pyftpdlib python3-aiosmtpd
      libreoffice-writer-nogui poppler-utils openssl
      cups-daemon cups-client libcups2-dev
      libqrencode-dev zbar-tools
      fonts-liberation2 fonts-dejavu-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} Debian packages (on a fresh machine this takes several minutes): ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "apt-get update..."
  $SUDO apt-get update -qq
  # One line per package downloaded, unpacked and set up, so a long installation shows where it is.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}" |
    { grep --line-buffered -E '^(Get:|Unpacking |Setting up )' || true; } | sed -u -E 's/^Get:[0-9]+ [^ ]+ [^ ]+ [^ ]+ ([^ ]+) .*/Downloading \1/'
  echo "Debian packages installed."
fi
