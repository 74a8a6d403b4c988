#!/usr/bin/env bash
# Schedules the plans *.tjp of this folder with TaskJuggler (Debian's tj3)
# and writes, for each plan P, P.xml (its project XML export) and P.csv (a
# task report with the dates that tj3 computed). The importer's tests read
# both; run this again after changing a plan and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")"

# tj3 is installed as the project installs every package: from Debian.
if ! command -v tj3 >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo_command=()
  else
    sudo_command=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_command[@]}" apt-get update -qq || true
  "${sudo_command[@]}" apt-get install -y -qq --no-install-recommends tj3
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for plan in *.tjp; do
  name=${plan%.tjp}
  {
    cat "$plan"
    echo "export \"$name\" { formats mspxml }"
    echo "taskreport \"$name-dates\" { formats csv columns id, name, start, end hideresource 1 }"
  } >"$work/$plan"
  (cd "$work" && tj3 --silent --no-color "$plan")
  # The export records when it was made; those two stamps are set to the
  # plan's "now" so that a run again writes the same files.
  sed -e 's/ on [0-9-]*-[0-9:]*-+0000$/ on 2027-01-04/' \
    -e 's#<CreationDate>[^<]*</CreationDate>#<CreationDate>2027-01-04T00:00:00</CreationDate>#' \
    "$work/$name.xml" >"$name.xml"
  cp "$work/$name-dates.csv" "$name.csv"
done
