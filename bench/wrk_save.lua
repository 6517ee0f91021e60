-- POST of one fixed payee body (169 bytes).
wrk.method = "POST"
wrk.headers["X-Device-Id"] = "bench-device"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"id":"bench-payee","name":"Al Noor Trading LLC","phone":"+971 4 555 0101","address":"Office 1204, Tower B, Business Bay, Dubai","createdAt":"2026-01-05T09:30:00+00:00"}'
