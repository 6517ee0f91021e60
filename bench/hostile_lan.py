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


def peer_main(source, code):
    env = {"source": source, "request": request, "slow_body": slow_body, "slow_read": slow_read,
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


NETNS = f"vellumo-bench-{os.getpid()}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner")
    ap.add_argument("--only", action="append")
    ap.add_argument("--peer", nargs=2)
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
        for ip in PEER_IPS:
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
                     "bombs": lambda: scenario_bodies(pid, "bombs")}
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
