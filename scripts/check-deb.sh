#!/usr/bin/env bash
# Builds the Debian package and proves it on a freshly bootstrapped Debian 12 (minimal base):
# `apt install ./parledger_*.deb` must succeed, `plg` must reach PLGRUN's main menu in a new
# user's data directory (and say it made it), and `plg --demo` must start the demo.
# Run it from the project's root, as root; it takes a few minutes and removes what it made.
#   bash scripts/check-deb.sh [ROOTFS]   (ROOTFS: an existing bootstrapped tree to reuse)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
for p in debootstrap tmux; do
  command -v "$p" >/dev/null || { apt-get update -qq; DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"; }
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/parledger_*.deb)

work=$(mktemp -d /tmp/check-deb-XXXXXX)
root=${1:-$work/root}
socks=()
cleanup() {
  for s in "${socks[@]}"; do tmux -L "$s" kill-server 2>/dev/null || true; done
  # Lazily, so that a mount still busy is gone from the tree all the same, and the removal
  # stays on this file system: it must never reach the host's /dev through a bind mount.
  umount -l "$root/proc" 2>/dev/null || true
  umount -R -l "$root/dev" 2>/dev/null || true
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
if [[ ! -x "$root/bin/bash" ]]; then
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
  [[ -n "$mirror" ]] || mirror=http://deb.debian.org/debian
  echo "bootstrapping a fresh Debian 12 ..."
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/bootstrap.log" 2>&1 ||
    { cat "$work/bootstrap.log"; exit 1; }
fi
cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
mount --bind /dev "$root/dev" && mount --bind /dev/pts "$root/dev/pts" && mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
envs='HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin'
in_root() { chroot "$root" /usr/bin/env -i $envs "$@"; }

echo "apt install ./$(basename "$deb") ..."
in_root bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./tmp/$(basename "$deb")" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; echo "check-deb: the package did not install"; exit 1; }
in_root plg --version

# Waits for text on the tmux screen; the screen is printed when it does not come.
wait_for() {
  for _ in $(seq 60); do
    tmux -L "$sock" capture-pane -p -t t | grep -q "$1" && return 0
    sleep 1
  done
  tmux -L "$sock" capture-pane -p -t t
  return 1
}
ok=yes
for run in "plg" "plg --demo"; do
  echo "$run ..."
  # A server of its own for each run: a new one on the socket of a server just killed can fail.
  sock="checkdeb$$-${#socks[@]}"
  socks+=("$sock")
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s t \
    "chroot $root /usr/bin/env -i $envs TERM=xterm-256color bash -c 'cd /tmp && $run; echo PLG-RC=\$?; sleep 600'"
  if wait_for 'MAIN MENU'; then
    tmux -L "$sock" send-keys -t t d
    sleep 1
    tmux -L "$sock" send-keys -t t Enter
    wait_for 'PLG-RC=0' || ok=no
    [[ "$run" == plg ]] && { wait_for 'your data directory is /root/.local/share/parledger/' || ok=no; }
  else
    ok=no
  fi
  tmux -L "$sock" kill-server 2>/dev/null || true
done
in_root test -f /root/.local/share/parledger/PLG.DEF || ok=no
in_root test -f /root/.local/share/parledger/demo/DEMO.GLF || ok=no
echo "check-deb: installed and started on a fresh Debian 12: $ok"
[[ "$ok" == yes ]]
