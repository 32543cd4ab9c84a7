#!/usr/bin/env python3
"""Runs a command and writes its CPU time and peak memory to a file, like
/usr/bin/time -f '%U %S %M' but to the microsecond (that tool reads CPU time to 10 ms, a tenth of
the smallest cases' runs).
    cputime.py OUTPUT TIMEOUT command [argument ...]
OUTPUT gets "user system peak_kB", then, as /usr/bin/time writes them, "Command terminated by
signal N" or "Command exited with non-zero status N". After TIMEOUT seconds the command is killed
and the status is 124, as timeout(1) gives it; otherwise the command's own status."""
import os
import signal
import sys


def main():
    output, timeout, command = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    pid = os.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    timed_out = []

    def expire(signum, frame):
        timed_out.append(True)
        os.kill(pid, signal.SIGKILL)

    signal.signal(signal.SIGALRM, expire)
    signal.setitimer(signal.ITIMER_REAL, timeout)
    while True:
        try:
            _, status, usage = os.wait4(pid, 0)
            break
        except InterruptedError:
            continue
    signal.setitimer(signal.ITIMER_REAL, 0)
    lines = []
    if timed_out:
        code = 124
    elif os.WIFSIGNALED(status):
        code = 128 + os.WTERMSIG(status)
        lines.append('Command terminated by signal %d' % os.WTERMSIG(status))
    else:
        code = os.WEXITSTATUS(status)
        if code:
            lines.append('Command exited with non-zero status %d' % code)
    lines.append('%.6f %.6f %d' % (usage.ru_utime, usage.ru_stime, usage.ru_maxrss))
    with open(output, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    return code


if __name__ == '__main__':
    sys.exit(main())
