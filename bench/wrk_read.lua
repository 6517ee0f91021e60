-- GET with the host's own device id (admitted over loopback).
wrk.method = "GET"
wrk.headers["X-Device-Id"] = "bench-device"
