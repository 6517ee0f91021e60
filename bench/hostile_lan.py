#!/usr/bin/env python3
"""The Private host against a hostile LAN peer, measured from outside.

A real host (the headless runner, LAN access on) in this network namespace
at 10.232.0.1; the peers in a namespace of their own behind a veth pair,
at 10.232.0.2 and 10.232.0.3. Meanwhile the host's own workstation asks
GET /api/app/validate over loopback every 100 ms, and the host's resident
memory is read every 100 ms. Root only; run it in a namespace of its own:

  unshare -n sh -c 'ip link set lo up; python3 bench/hostile_lan.py --runner build/src/private_server/vellumo-private-host'

Scenarios (--only NAME to run some):
  memory    40 slow 10 MiB bodies without a paired device id (half to a
            guarded route, half to pairing) and 40 slow reads of a 10 MiB
            asset, held 20 s: peak RSS; RSS right after and 30 s later.
  places    10.232.0.2 opens as many connections as it can; 10.232.0.3 then
            asks /health on 5 fresh connections: how many are served.
  pairing   10.232.0.2 sends wrong pairing codes as fast as it can for 60 s;
            10.232.0.3 pairs with the code the host shows, every 5 s.
  bodies    8 paired LAN clients send 10 MiB JSON bodies, 20 s, then the same
            with JSON bombs (10 MiB of nested empty objects): loopback p50/p99;
            RSS after 30 s idle.
  strangers one peer holding 64 addresses (10.232.0.100 to .163), no
            workstation paired at any: each keeps up to 300 slow pairing
            requests open (Content-Length 200, the header at once, then a
            byte of the body every 3 s), reopening each one 0.1 s after the
            host closes it, opening at most --flood-rate a second from each
            address (50, as slowhttptest by default; 0: as fast as it
            can), for 90 s. From 15 s on: a workstation paired and
            seen at 10.232.0.4 asks /api/app/validate on 5 fresh
            connections, one a second (served n of 5); so does one paired
            through the host's own machine and first seen during the flood,
            at 10.232.0.6; a new workstation at 10.232.0.5 pairs with the
            code the host shows, trying every 2 s: seconds until it has
            paired. Loopback p50/p99 and peak RSS over the whole flood.
Prints one JSON object per scenario.
"""

import argparse
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time

HOST_IP = "10.232.0.1"
PEER_IPS = ["10.232.0.2", "10.232.0.3"]
# The strangers scenario's: a workstation paired and seen, a new one, one
# paired before and not seen yet; the flood's 64 addresses.
DESK_IPS = ["10.232.0.4", "10.232.0.5", "10.232.0.6"]
FLOOD_IPS = [f"10.232.0.{100 + i}" for i in range(64)]
PORT = 3584
HOST_DEVICE = "win-bench-host"
TEN_MIB = 10 * 1024 * 1024


def request(ip, method, target, body=b"", headers=None, source=None, timeout=30):
    """One request on a fresh connection: (status, body bytes); (0, b'') when the host closed it."""
    headers = dict(headers or {})
    s = socket.create_connection((ip, PORT), timeout=timeout, source_address=(source, 0) if source else None)
    try:
        head = f"{method} {target} HTTP/1.1\r\nHost: {ip}:{PORT}\r\nConnection: close\r\n"
        if body or method in ("POST", "PUT"):
            headers.setdefault("Content-Type", "application/json")
            head += f"Content-Length: {len(body)}\r\n"
        for k, v in headers.items():
            head += f"{k}: {v}\r\n"
        s.sendall(head.encode() + b"\r\n" + body)
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
    except OSError:
        return 0, b""
    finally:
        s.close()
    if not data.startswith(b"HTTP/1.1 "):
        return 0, b""
    status = int(data[9:12])
    return status, data.split(b"\r\n\r\n", 1)[-1]


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


class Watch:
    """Loopback probes and RSS samples every 100 ms while running."""

    def __init__(self, pid):
        self.pid, self.latencies, self.failures, self.peak = pid, [], 0, 0.0
        self.stop = threading.Event()
        self.threads = [threading.Thread(target=self._probe), threading.Thread(target=self._rss)]
        for t in self.threads:
            t.start()

    def _probe(self):
        while not self.stop.is_set():
            started = time.monotonic()
            status, _ = request("127.0.0.1", "GET", "/api/app/validate", headers={"X-Device-Id": HOST_DEVICE}, timeout=60)
            if status == 200:
                self.latencies.append((time.monotonic() - started) * 1000)
            else:
                self.failures += 1
            time.sleep(max(0.0, 0.1 - (time.monotonic() - started)))

    def _rss(self):
        while not self.stop.is_set():
            self.peak = max(self.peak, rss_mb(self.pid))
            time.sleep(0.1)

    def finish(self):
        self.stop.set()
        for t in self.threads:
            t.join()
        lat = sorted(self.latencies)

        def pct(p):
            return round(lat[min(len(lat) - 1, int(p * len(lat)))], 1) if lat else None

        return {"probes": len(lat), "probe_failures": self.failures, "p50_ms": pct(0.5), "p99_ms": pct(0.99),
                "max_ms": round(lat[-1], 1) if lat else None, "peak_rss_mb": round(self.peak, 1)}


def peer(source, code):
    """Runs `code` (Python text, in peer_main's namespace) in the peers' namespace; answers its JSON."""
    out = subprocess.run(["ip", "netns", "exec", NETNS, sys.executable, __file__, "--peer", source, code],
                         capture_output=True, text=True, timeout=600)
    if out.returncode != 0:
        raise RuntimeError(out.stderr)
    return json.loads(out.stdout.strip().splitlines()[-1])


def peer_start(source, code):
    return subprocess.Popen(["ip", "netns", "exec", NETNS, sys.executable, __file__, "--peer", source, code],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


# ---- run in the peers' namespace ----

def slow_body(source, target, headers, seconds):
    s = socket.create_connection((HOST_IP, PORT), source_address=(source, 0))
    head = f"POST {target} HTTP/1.1\r\nHost: {HOST_IP}:{PORT}\r\nContent-Type: application/json\r\nContent-Length: {TEN_MIB}\r\n"
    for k, v in headers.items():
        head += f"{k}: {v}\r\n"
    s.sendall(head.encode() + b"\r\n")
    s.settimeout(0.05)
    piece = b"a" * (TEN_MIB // int(seconds * 10))
    sent, end = 0, time.monotonic() + seconds
    try:
        while time.monotonic() < end and sent < TEN_MIB:
            s.sendall(piece[: TEN_MIB - sent])
            sent += len(piece)
            time.sleep(0.1)
    except OSError:
        pass
    s.close()


def slow_read(source, target, seconds):
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    s.bind((source, 0))
    s.connect((HOST_IP, PORT))
    s.sendall(f"GET {target} HTTP/1.1\r\nHost: {HOST_IP}:{PORT}\r\n\r\n".encode())
    end = time.monotonic() + seconds
    try:
        while time.monotonic() < end:
            s.recv(4096)
            time.sleep(0.1)
    except OSError:
        pass
    s.close()


def hold_slow_pairs(sources, per_source, seconds, rate, length=200, every=3.0, reopen_after=0.1):
    """From each source, keeps up to per_source slow pairing requests open for `seconds`, opening at most
    `rate` a second from each (0: no limit)."""
    import resource
    import selectors
    resource.setrlimit(resource.RLIMIT_NOFILE, (resource.getrlimit(resource.RLIMIT_NOFILE)[1],) * 2)
    head = (f"POST /api/private/pair HTTP/1.1\r\nHost: {HOST_IP}:{PORT}\r\nContent-Type: application/json\r\n"
            f"Content-Length: {length}\r\n\r\n{{").encode()
    sel = selectors.DefaultSelector()
    slots = {}  # socket -> [source, state, next byte or reopen time]
    waiting = []  # (reopen time, source)
    have = {src: 0 for src in sources}
    stats = {"connects": 0, "closed_by_host": 0, "peak_holding": 0, "holding_at_end": 0}
    holding = 0

    def close(s):
        nonlocal holding
        src, state, _ = slots.pop(s)
        if state == "holding":
            holding -= 1
            stats["closed_by_host"] += 1
        sel.unregister(s)
        s.close()
        have[src] -= 1
        waiting.append((time.monotonic() + reopen_after, src))

    budget = {src: float(per_source) for src in sources}  # opens allowed now, refilled at `rate` a second
    last_refill = time.monotonic()

    def open_one(src):
        if rate:
            if budget[src] < 1:
                return False
            budget[src] -= 1
        s = socket.socket()
        s.setblocking(False)
        s.setsockopt(socket.IPPROTO_IP, 24, 1)  # IP_BIND_ADDRESS_NO_PORT: the port is chosen at connect
        try:
            s.bind((src, 0))
            s.connect_ex((HOST_IP, PORT))
        except OSError:
            s.close()
            return False
        stats["connects"] += 1
        slots[s] = [src, "connecting", 0]
        sel.register(s, selectors.EVENT_WRITE)
        have[src] += 1
        return True

    end = time.monotonic() + seconds
    for src in sources:
        while have[src] < per_source and open_one(src):
            pass
    while time.monotonic() < end:
        now = time.monotonic()
        if rate:
            for src in sources:
                budget[src] = min(float(per_source), budget[src] + rate * (now - last_refill))
            last_refill = now
        still = []
        for when, src in waiting:
            if when <= now and have[src] < per_source:
                if not open_one(src):
                    still.append((now + reopen_after, src))
            else:
                still.append((when, src))
        waiting = still
        for key, _ in sel.select(timeout=0.05):
            s = key.fileobj
            slot = slots[s]
            if slot[1] == "connecting":
                if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR):
                    close(s)
                    continue
                try:
                    s.send(head)
                except OSError:
                    close(s)
                    continue
                slot[1], slot[2] = "holding", time.monotonic() + every
                holding += 1
                sel.modify(s, selectors.EVENT_READ)
            else:
                close(s)  # the host closed it, or answered: its place is gone either way
        now = time.monotonic()
        for s, slot in list(slots.items()):
            if slot[1] == "holding" and slot[2] <= now:
                slot[2] = now + every
                try:
                    s.send(b" ")
                except OSError:
                    close(s)
        stats["peak_holding"] = max(stats["peak_holding"], holding)
    stats["holding_at_end"] = holding
    for s in list(slots):
        s.close()
    return stats


def peer_main(source, code):
    env = {"source": source, "request": request, "slow_body": slow_body, "slow_read": slow_read,
           "hold_slow_pairs": hold_slow_pairs,
           "threading": threading, "time": time, "socket": socket, "json": json, "TEN_MIB": TEN_MIB,
           "HOST_IP": HOST_IP, "PORT": PORT, "result": None}
    exec(code, env)
    print(json.dumps(env["result"]))


# ---- scenarios, from the host's namespace ----

def scenario_memory(pid, asset):
    watch = Watch(pid)
    p = peer_start(PEER_IPS[0], f"""
threads = []
for i in range(40):
    target, headers = (("/api/app/payees", {{"X-Device-Id": "stranger"}}) if i % 2 == 0 else ("/api/private/pair", {{}}))
    threads.append(threading.Thread(target=slow_body, args=(source, target, headers, 20)))
for i in range(40):
    threads.append(threading.Thread(target=slow_read, args=(source, "/assets/{asset}", 20)))
for t in threads: t.start()
for t in threads: t.join()
result = True
""")
    p.wait()
    held = watch.finish()
    after = rss_mb(pid)
    time.sleep(30)
    return {"scenario": "memory", **held, "rss_after_close_mb": round(after, 1), "rss_30s_idle_mb": round(rss_mb(pid), 1)}


def scenario_places(pid):
    flood = peer_start(PEER_IPS[0], """
held = []
for i in range(6000):
    try:
        s = socket.create_connection((HOST_IP, PORT), timeout=2, source_address=(source, 0))
        held.append(s)
    except OSError:
        break
time.sleep(12)
result = len(held)
""")
    time.sleep(8)
    other = peer(PEER_IPS[1], """
served = 0
for i in range(5):
    status, _ = request(HOST_IP, "GET", "/health", source=source, timeout=5)
    served += status == 200
result = served
""")
    opened = json.loads(flood.communicate()[0].strip().splitlines()[-1])
    return {"scenario": "places", "opened_by_one_address": opened, "second_address_served_of_5": other}


def pairing_code():
    return json.loads(request("127.0.0.1", "GET", "/api/private/pairing-code", headers={"X-Device-Id": HOST_DEVICE})[1])["code"]


def scenario_pairing(pid):
    watch = Watch(pid)
    attack = peer_start(PEER_IPS[0], """
stop = time.monotonic() + 60
counts = {}
lock = threading.Lock()
def guess():
    n = 0
    while time.monotonic() < stop:
        status, _ = request(HOST_IP, "POST", "/api/private/pair", json.dumps({"deviceId": "intruder", "pairingCode": "%06d" % (n % 1000000)}).encode(), source=source, timeout=5)
        n += 7919
        with lock: counts[status] = counts.get(status, 0) + 1
threads = [threading.Thread(target=guess) for _ in range(8)]
for t in threads: t.start()
for t in threads: t.join()
result = counts
""")
    time.sleep(2)
    tries, successes, first = 0, 0, None
    started = time.monotonic()
    while time.monotonic() - started < 55:
        code = pairing_code()
        status = peer(PEER_IPS[1], f"""
status, _ = request(HOST_IP, "POST", "/api/private/pair", json.dumps({{"deviceId": "desk-{tries}", "pairingCode": "{code}"}}).encode(), source=source)
result = status
""")
        tries += 1
        if status == 200:
            successes += 1
            if first is None:
                first = round(time.monotonic() - started, 1)
        time.sleep(5)
    counts = json.loads(attack.communicate()[0].strip().splitlines()[-1])
    return {"scenario": "pairing", "attacker_answers": counts, "genuine_paired": f"{successes} of {tries}",
            "first_genuine_pairing_s": first, **watch.finish()}


def pair_device(device):
    status, body = request("127.0.0.1", "POST", "/api/private/pair",
                           json.dumps({"deviceId": device, "pairingCode": pairing_code()}).encode())
    assert status == 200, body


def scenario_bodies(pid, kind):
    devices = [f"bench-ws-{kind}-{i}" for i in range(8)]
    for d in devices:
        pair_device(d)
    if kind == "bodies":
        body_expr = '(\'{"name":"\' + "a" * (TEN_MIB - 20) + \'"}\').encode()'
    else:
        body_expr = '(\'{"name":"b","a":[\' + ",".join(["{}"] * ((TEN_MIB - 40) // 3)) + "]}").encode()'
    watch = Watch(pid)
    p = peer_start(PEER_IPS[0], f"""
body = {body_expr}
stop = time.monotonic() + 20
counts = {{}}
lock = threading.Lock()
def send(device):
    while time.monotonic() < stop:
        status, _ = request(HOST_IP, "POST", "/api/app/payees", body, {{"X-Device-Id": device}}, source=source, timeout=120)
        with lock: counts[status] = counts.get(status, 0) + 1
threads = [threading.Thread(target=send, args=(d,)) for d in {devices!r}]
for t in threads: t.start()
for t in threads: t.join()
result = counts
""")
    counts = json.loads(p.communicate()[0].strip().splitlines()[-1])
    held = watch.finish()
    time.sleep(30)
    return {"scenario": kind, "answers": counts, **held, "rss_30s_idle_mb": round(rss_mb(pid), 1)}


def scenario_strangers(pid, flood_rate):
    seen, newcomer, unseen = DESK_IPS
    status = peer(seen, f"""
status, body = request(HOST_IP, "POST", "/api/private/pair", json.dumps({{"deviceId": "desk-seen", "pairingCode": "{pairing_code()}"}}).encode(), source=source)
assert status == 200, body
status, body = request(HOST_IP, "GET", "/api/app/validate", headers={{"X-Device-Id": "desk-seen"}}, source=source)
result = status
""")
    assert status == 200, status
    pair_device("desk-unseen")
    watch = Watch(pid)
    floods = [peer_start(FLOOD_IPS[0], f"result = hold_slow_pairs({FLOOD_IPS[i::4]!r}, 300, 90, {flood_rate})")
              for i in range(4)]
    time.sleep(15)
    served = {}
    for name, ip, device in (("seen", seen, "desk-seen"), ("unseen", unseen, "desk-unseen")):
        served[name] = peer(ip, f"""
served, slowest = 0, 0.0
for i in range(5):
    started = time.monotonic()
    status, _ = request(HOST_IP, "GET", "/api/app/validate", headers={{"X-Device-Id": "{device}"}}, source=source, timeout=10)
    served += status == 200
    slowest = max(slowest, time.monotonic() - started)
    time.sleep(max(0.0, 1 - (time.monotonic() - started)))
result = [served, round(slowest * 1000, 1)]
""")
    started, tries, paired_after, answers = time.monotonic(), 0, None, {}
    while paired_after is None and time.monotonic() - started < 60:
        tries += 1
        status = peer(newcomer, f"""
status, _ = request(HOST_IP, "POST", "/api/private/pair", json.dumps({{"deviceId": "desk-new", "pairingCode": "{pairing_code()}"}}).encode(), source=source, timeout=10)
result = status
""")
        answers[status] = answers.get(status, 0) + 1
        if status == 200:
            paired_after = round(time.monotonic() - started, 1)
        else:
            time.sleep(2)
    flood = [json.loads(p.communicate()[0].strip().splitlines()[-1]) for p in floods]
    held = watch.finish()
    total = {k: sum(f[k] for f in flood) for k in flood[0]}
    return {"scenario": "strangers", "flood_opens_per_address_per_s": flood_rate or "no limit", "flood": total,
            "seen_workstation_served_of_5": served["seen"][0], "seen_workstation_slowest_ms": served["seen"][1],
            "unseen_workstation_served_of_5": served["unseen"][0], "unseen_workstation_slowest_ms": served["unseen"][1],
            "new_workstation_paired_after_s": paired_after,
            "pairing_tries": tries, "pairing_answers": answers, **held}


NETNS = f"vellumo-bench-{os.getpid()}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner")
    ap.add_argument("--only", action="append")
    ap.add_argument("--peer", nargs=2)
    ap.add_argument("--flood-rate", type=int, default=50,
                    help="strangers: connections each flood address opens a second at most (0: no limit)")
    args = ap.parse_args()
    if args.peer:
        peer_main(*args.peer)
        return
    run = lambda *cmd: subprocess.run(cmd, check=True)
    run("ip", "netns", "add", NETNS)
    data = tempfile.TemporaryDirectory()
    host = None
    try:
        run("ip", "link", "add", "vbh0", "type", "veth", "peer", "name", "vbp0")
        run("ip", "link", "set", "vbp0", "netns", NETNS)
        run("ip", "addr", "add", f"{HOST_IP}/24", "dev", "vbh0")
        run("ip", "link", "set", "vbh0", "up")
        for ip in PEER_IPS + DESK_IPS + FLOOD_IPS:
            run("ip", "netns", "exec", NETNS, "ip", "addr", "add", f"{ip}/24", "dev", "vbp0")
        run("ip", "netns", "exec", NETNS, "ip", "link", "set", "vbp0", "up")
        run("ip", "netns", "exec", NETNS, "ip", "link", "set", "lo", "up")
        env = dict(os.environ, XDG_DATA_HOME=data.name)
        host = subprocess.Popen([args.runner], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True, env=env)
        host.stdin.write(json.dumps({"command": "start_private_server", "lanAccess": True}) + "\n")
        host.stdin.flush()
        print(json.dumps({"started": json.loads(host.stdout.readline())}), flush=True)
        account = {"accountId": "acc-1", "deviceId": HOST_DEVICE, "deviceName": "HOST", "companyName": "Bench",
                   "deploymentMode": "private", "appType": "GENERAL"}
        status, body = request("127.0.0.1", "POST", "/api/private/catalog-import", json.dumps(account).encode(),
                               {"Host": "127.0.0.1:3584"})
        assert status == 200, body
        # A 10 MiB asset (a PNG signature and filler), uploaded by the host's own device.
        boundary = "benchboundary"
        png = b"\x89PNG\r\n\x1a\n" + b"\0" * (TEN_MIB - 4096)
        form = (f"--{boundary}\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
                f"Content-Type: image/png\r\n\r\n").encode() + png + f"\r\n--{boundary}--\r\n".encode()
        status, body = request("127.0.0.1", "POST", "/api/app/uploads/image", form,
                               {"X-Device-Id": HOST_DEVICE, "Content-Type": f"multipart/form-data; boundary={boundary}"})
        assert status == 200, body
        asset = json.loads(body)["upload"]["key"]
        time.sleep(3)
        pid = host.pid
        print(json.dumps({"rss_at_start_mb": round(rss_mb(pid), 1)}), flush=True)
        scenarios = {"memory": lambda: scenario_memory(pid, asset), "places": lambda: scenario_places(pid),
                     "pairing": lambda: scenario_pairing(pid), "bodies": lambda: scenario_bodies(pid, "bodies"),
                     "bombs": lambda: scenario_bodies(pid, "bombs"), "strangers": lambda: scenario_strangers(pid, args.flood_rate)}
        for name, fn in scenarios.items():
            if args.only and name not in args.only:
                continue
            print(json.dumps(fn()), flush=True)
    finally:
        if host:
            host.stdin.close()
            try:
                host.wait(timeout=60)
            except subprocess.TimeoutExpired:
                host.kill()
        subprocess.run(["ip", "netns", "del", NETNS])
        subprocess.run(["ip", "link", "del", "vbh0"], stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
