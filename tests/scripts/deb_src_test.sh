#!/usr/bin/env bash
# The deb-src entries build-qt.sh takes from a machine's apt sources: deb822
# stanzas and one-line entries in, one deb-src stanza per enabled deb entry
# out, with the same URIs, Suites, Components and Signed-By. The sample
# sources name local mirrors only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/windows/deb-src.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() {  # name, expected output, input files...
  local name=$1 want=$2
  shift 2
  local got
  got=$(deb_src_entries "$@")
  if [ "$got" != "$want" ]; then
    echo "deb_src_test: $name: got" >&2
    printf '%s\n' "$got" >&2
    echo "deb_src_test: wanted" >&2
    printf '%s\n' "$want" >&2
    failed=1
  fi
}

cat > "$work/debian.sources" <<'SOURCES'
# The release and its updates.
Types: deb
URIs: file:/srv/mirror/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
# A comment inside a stanza.
URIs: mirror+file:/etc/apt/mirrors/debian-security.list
Suites: bookworm-security
Components:
 main
 non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
Enabled: no
URIs: file:/srv/old
Suites: bullseye
Components: main

Types: deb-src
URIs: file:/srv/sources-only
Suites: bookworm
Components: main
SOURCES

check "deb822 stanzas" "Types: deb-src
URIs: file:/srv/mirror/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: mirror+file:/etc/apt/mirrors/debian-security.list
Suites: bookworm-security
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w
 -----END PGP PUBLIC KEY BLOCK-----" "$work/debian.sources"

cat > "$work/sources.list" <<'LIST'
# One-line entries.
deb file:/srv/mirror/debian bookworm main
  deb [arch=amd64 signed-by=/etc/apt/keyrings/local.gpg] file:/srv/local bookworm main contrib # a comment
deb [ signed-by=/etc/apt/keyrings/a.gpg,/etc/apt/keyrings/b.gpg ] file:/srv/flat ./
deb-src file:/srv/mirror/debian bookworm main
#deb file:/srv/commented bookworm main
deb cdrom:[Debian_GNU/Linux_12]/ bookworm main
LIST

check "one-line entries" "Types: deb-src
URIs: file:/srv/mirror/debian
Suites: bookworm
Components: main

Types: deb-src
URIs: file:/srv/local
Suites: bookworm
Components: main contrib
Signed-By: /etc/apt/keyrings/local.gpg

Types: deb-src
URIs: file:/srv/flat
Suites: ./
Signed-By: /etc/apt/keyrings/a.gpg /etc/apt/keyrings/b.gpg

Types: deb-src
URIs: cdrom:[Debian_GNU/Linux_12]/
Suites: bookworm
Components: main" "$work/sources.list"

# Both at once, in the order given; a file with nothing to take adds nothing.
: > "$work/empty.list"
both=$(deb_src_entries "$work/sources.list")
both+=$'\n\n'$(deb_src_entries "$work/debian.sources")
check "both forms" "$both" "$work/sources.list" "$work/empty.list" "$work/debian.sources"

if ((failed)); then exit 1; fi
echo "deb_src_test: all cases passed"
