# Sourced: apt_get, apt-get that waits for a package lock another program holds (another
# apt-get, dpkg, or a machine installing its updates by itself) instead of failing at once.
# dpkg's lock is waited for by apt itself (DPkg::Lock::Timeout); the lock of the package
# lists, which apt-get update takes and which that option does not cover, by trying again.

# How long to wait for a lock, in seconds.
apt_lock_wait=600

apt_get() {
    local deadline=$((SECONDS + apt_lock_wait)) errors status
    errors=$(mktemp)
    while :; do
        status=0
        apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@" 2>"$errors" || status=$?
        if ((status == 0)) || ! grep -q 'Could not get lock' "$errors" || ((SECONDS >= deadline)); then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        sleep 5
    done
}
