#!/usr/bin/env python3
"""Runs a command and measures it as a whole process tree: wall time, and the
memory of the command and every process below it (a web engine's renderers
are its grandchildren), sampled every 50 ms.

Memory is the proportional set size (PSS): pages shared between processes of
the tree (a zygote and the renderers it forked) count once, split among them.
Processes that outlive their parent count too: this process adopts them (it is
a child subreaper), and the time runs until the last of the tree has ended.

usage: treemem.py [--mark N]... -- COMMAND...
With --mark N the memory is also read when the command writes a line starting
with "N/" to standard error (quillmoor-print's progress without a terminal).
Prints one JSON object: seconds, peak_pss_mib, peak_rss_mib, status and marks.
"""
import ctypes
import json
import os
import subprocess
import sys
import threading
import time


def children_map():
    children = {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open(f'/proc/{name}/stat') as stat:
                fields = stat.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(name))
    return children


def tree(root):
    children = children_map()
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


PR_SET_CHILD_SUBREAPER = 36


def adopt_orphans():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def descendants():
    """Every process below this one, the command's and the adopted ones."""
    return [pid for pid in tree(os.getpid()) if pid != os.getpid()]


def reap_any():
    """Reaps ended children; False once there are none left at all."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return False
        if pid == 0:
            return True


def memory_kib(root):
    """(PSS, RSS) of the tree in KiB; root None: every process below this one."""
    pss = rss = 0
    for pid in (tree(root) if root else descendants()):
        try:
            with open(f'/proc/{pid}/smaps_rollup') as rollup:
                for line in rollup:
                    if line.startswith('Pss:'):
                        pss += int(line.split()[1])
                    elif line.startswith('Rss:'):
                        rss += int(line.split()[1])
        except OSError:
            pass
    return pss, rss


def main():
    args = sys.argv[1:]
    marks = set()
    while args and args[0] == '--mark':
        marks.add(int(args[1]))
        args = args[2:]
    if args and args[0] == '--':
        args = args[1:]
    adopt_orphans()
    start = time.monotonic()
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True, errors='replace')
    peak = [0, 0]
    marked = {}
    lock = threading.Lock()

    def sample():
        pss, rss = memory_kib(None)
        with lock:
            peak[0] = max(peak[0], pss)
            peak[1] = max(peak[1], rss)
        return pss

    def watch_progress():
        for line in process.stderr:
            count = line.split('/', 1)[0]
            if count.isdigit() and int(count) in marks and int(count) not in marked:
                marked[int(count)] = round(sample() / 1024, 1)

    watcher = threading.Thread(target=watch_progress)
    watcher.start()
    while process.poll() is None:
        sample()
        time.sleep(0.05)
    status = process.returncode
    # Until the processes it left behind have ended too.
    lingered = 0.0
    command_end = time.monotonic()
    while descendants() and reap_any():
        sample()
        time.sleep(0.05)
    lingered = time.monotonic() - command_end
    seconds = time.monotonic() - start
    watcher.join()
    print(json.dumps({'seconds': round(seconds, 3), 'peak_pss_mib': round(peak[0] / 1024, 1),
                      'peak_rss_mib': round(peak[1] / 1024, 1), 'status': status,
                      'lingered_seconds': round(lingered, 3),
                      'marks': {str(k): v for k, v in sorted(marked.items())}}))


if __name__ == '__main__':
    main()
