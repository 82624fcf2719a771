"""scripts/apt.sh, through which the scripts run apt-get: a run that finds the package lists locked
by another process waits for them (apt-get update itself fails at once) and fails, saying why,
only when they stay locked past the wait. apt-get runs on package lists and sources of the test's
own, so that nothing of the machine's apt is touched."""

import fcntl
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR


@unittest.skipIf(PLATFORM == "windows", "the scripts run on the build machine")
@unittest.skipIf(shutil.which("apt-get") is None, "no apt-get on this machine")
class AptGetWaitsForTheLock(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-apt-")
        self.addCleanup(self._tmp.cleanup)
        tmp = self._tmp.name
        self.lists = os.path.join(tmp, "lists")
        os.makedirs(os.path.join(self.lists, "partial"))
        os.makedirs(os.path.join(tmp, "cache", "archives", "partial"))
        os.makedirs(os.path.join(tmp, "sources.list.d"))
        with open(os.path.join(tmp, "sources.list"), "w"):
            pass
        # No source at all: update only takes the lock, reads nothing and writes its cache here.
        self.options = ["-o", "Dir::State::Lists=" + self.lists,
                        "-o", "Dir::Cache=" + os.path.join(tmp, "cache"),
                        "-o", "Dir::Etc::SourceList=" + os.path.join(tmp, "sources.list"),
                        "-o", "Dir::Etc::SourceParts=" + os.path.join(tmp, "sources.list.d")]
        # apt takes its locks with fcntl(); lockf() is the same kind of lock.
        self.lock = os.open(os.path.join(self.lists, "lock"), os.O_RDWR | os.O_CREAT, 0o640)
        self.addCleanup(os.close, self.lock)
        fcntl.lockf(self.lock, fcntl.LOCK_EX)

    def update(self, wait_seconds):
        script = 'source "$0/scripts/apt.sh" && apt_get "$@" update -qq'
        env = dict(os.environ, GLYPHPAK_APT_LOCK_WAIT=str(wait_seconds))
        start = time.monotonic()
        done = subprocess.run(["bash", "-c", script, SOURCE_DIR] + self.options, env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        return done.returncode, done.stderr.decode(errors="replace"), time.monotonic() - start

    def test_update_waits_until_the_lists_are_unlocked(self):
        release = threading.Timer(3, fcntl.lockf, (self.lock, fcntl.LOCK_UN))
        release.start()
        self.addCleanup(release.cancel)
        status, errors, seconds = self.update(60)
        self.assertEqual(status, 0, errors)
        self.assertGreaterEqual(seconds, 3, errors)
        self.assertNotIn("Could not get lock", errors)

    def test_update_fails_with_apts_reason_when_the_lock_stays_past_the_wait(self):
        status, errors, seconds = self.update(4)
        self.assertNotEqual(status, 0, errors)
        self.assertIn("Could not get lock %s" % os.path.join(self.lists, "lock"), errors)
        # The shell counts whole seconds from its start, so the wait may end up to one early.
        self.assertGreaterEqual(seconds, 3, errors)
        self.assertLess(seconds, 30, errors)


if __name__ == "__main__":
    unittest.main()
