# shellcheck shell=bash
# The one way the scripts run apt-get (sourced by demo, test and fresh-check): it waits for the
# package locks another apt-get holds instead of failing at once. DPkg::Lock::Timeout makes
# install and source wait for dpkg's lock, but update takes the lock of the package lists, which
# that option does not cover (apt 2.6 fails at once), so a run that could not get a lock is tried
# again until GLYPHPAK_APT_LOCK_WAIT seconds (default 600) have passed.
apt_get() {
    local deadline=$((SECONDS + ${GLYPHPAK_APT_LOCK_WAIT:-600})) errors status
    errors=$(mktemp)
    while :; do
        status=0
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="${GLYPHPAK_APT_LOCK_WAIT:-600}" \
            "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            break
        fi
        sleep 2
    done
    cat "$errors" >&2
    rm -f "$errors"
    return "$status"
}
