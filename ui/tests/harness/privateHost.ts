// A real Private host, started through the headless runner with a data
// directory of its own, driven by the runner's one-JSON-line-per-command
// protocol on stdin/stdout. Ended by its own pid only.

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import type { PrivateHostStatus } from '@/data/records';
import { hostRunnerAvailable, hostRunnerPath, PRIVATE_HOST_PORT } from './paths';

// A bound for a runner that stopped answering, not a wait: a reply ends it at
// once, and a machine busy on every core can take many seconds over a start.
const REPLY_TIMEOUT_MS = 60_000;
const EXIT_TIMEOUT_MS = 10_000;

type Reply = { ok: unknown } | { error: string };

export class PrivateHostProcess {
  /** The loopback URL of the host; tests never use the `lanUrl` it reports. */
  readonly localUrl = `http://127.0.0.1:${PRIVATE_HOST_PORT}/`;
  private readonly waiting: Array<(line: string) => void> = [];
  private queue: Promise<unknown> = Promise.resolve();
  private exited: Promise<number | null>;
  private stderr = '';

  private constructor(
    private readonly child: ChildProcessWithoutNullStreams,
    readonly xdgDataHome: string,
  ) {
    createInterface({ input: child.stdout }).on('line', (line) => this.waiting.shift()?.(line));
    child.stderr.on('data', (chunk: Buffer) => {
      // Kept for failure messages; bounded so a chatty host cannot grow it.
      this.stderr = (this.stderr + chunk.toString('utf8')).slice(-8_192);
    });
    this.exited = new Promise((resolve) => child.once('exit', (code) => resolve(code)));
  }

  /** Spawns the runner; `start()` then starts the host inside it. */
  static async spawn(): Promise<PrivateHostProcess> {
    if (!hostRunnerAvailable()) {
      throw new Error(`The Private host runner is missing at ${hostRunnerPath()}: build it first or set VELLUMO_HOST_RUNNER.`);
    }
    const xdgDataHome = await mkdtemp(join(tmpdir(), 'vellumo-host-'));
    const child = spawn(hostRunnerPath(), [], {
      env: { ...process.env, XDG_DATA_HOME: xdgDataHome, HOME: xdgDataHome },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    await new Promise<void>((resolve, reject) => {
      child.once('spawn', () => resolve());
      child.once('error', reject);
    });
    return new PrivateHostProcess(child, xdgDataHome);
  }

  get pid(): number | undefined {
    return this.child.pid;
  }

  /** The data directory the host uses under its own XDG_DATA_HOME. */
  get dataDirectory(): string {
    return join(this.xdgDataHome, 'com.vellumo.desktop', 'private');
  }

  /** One runner command; answers {ok} with the value or {error} with the runner's text. */
  command(command: string, args: Record<string, unknown> = {}): Promise<Reply> {
    const run = async (): Promise<Reply> => {
      const line = new Promise<string>((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`no answer to ${command}: ${this.stderr}`)), REPLY_TIMEOUT_MS);
        this.waiting.push((text) => {
          clearTimeout(timer);
          resolve(text);
        });
      });
      this.child.stdin.write(`${JSON.stringify({ command, ...args })}\n`);
      const answer: unknown = JSON.parse(await line);
      if (answer && typeof answer === 'object' && 'error' in answer && typeof answer.error === 'string') {
        return { error: answer.error };
      }
      return { ok: answer };
    };
    const next = this.queue.then(run, run);
    this.queue = next.catch(() => undefined);
    return next;
  }

  async start(lanAccess: boolean): Promise<PrivateHostStatus> {
    const reply = await this.command('start_private_server', { lanAccess });
    if ('error' in reply) throw new Error(`start_private_server failed: ${reply.error}`);
    const status = reply.ok as PrivateHostStatus;
    if (!status.running) throw new Error(`the Private host did not start: ${JSON.stringify(status)}`);
    return status;
  }

  /** Stops the host, closes the runner's input and waits for it; a runner that hangs is killed by its pid. */
  async close(): Promise<void> {
    if (this.child.exitCode === null && this.child.signalCode === null) {
      await this.command('stop_private_server').catch(() => undefined);
      this.child.stdin.end();
      const timer = setTimeout(() => {
        if (this.child.pid !== undefined) process.kill(this.child.pid, 'SIGKILL');
      }, EXIT_TIMEOUT_MS);
      await this.exited;
      clearTimeout(timer);
    }
    await rm(this.xdgDataHome, { recursive: true, force: true });
  }

  /** A JSON request from this test process (a loopback peer, no Origin). */
  async request(method: string, path: string, options: { body?: unknown; deviceId?: string; baseUrl?: string } = {}) {
    const headers: Record<string, string> = {};
    if (options.deviceId !== undefined) headers['X-Device-Id'] = options.deviceId;
    if (options.body !== undefined) headers['Content-Type'] = 'application/json';
    const response = await fetch(new URL(path, options.baseUrl ?? this.localUrl), {
      method,
      headers,
      body: options.body === undefined ? undefined : JSON.stringify(options.body),
    });
    const text = await response.text();
    let json: unknown = undefined;
    try {
      json = JSON.parse(text);
    } catch {
      // Plain-text refusals stay in `text`.
    }
    return { status: response.status, json, text };
  }

  /** Hands the host its own account record (and optionally a catalog), as its own workstation does. */
  async provision(registration: Record<string, unknown>, catalog: { banks?: unknown[]; templates?: unknown[] } = {}) {
    const answer = await this.request('POST', '/api/private/catalog-import', { body: { registration, ...catalog } });
    if (answer.status !== 200) throw new Error(`catalog import failed: ${answer.status} ${answer.text}`);
    return answer.json;
  }

  /** Pairs another workstation the way its page does: with the code the host's own device reads. */
  async pair(hostDeviceId: string, identity: { deviceId: string; deviceName: string; platform: string; appVersion: string }) {
    const code = await this.request('GET', '/api/private/pairing-code', { deviceId: hostDeviceId });
    if (code.status !== 200) throw new Error(`pairing code refused: ${code.status} ${code.text}`);
    const pairingCode = (code.json as { code: string }).code;
    const answer = await this.request('POST', '/api/private/pair', { body: { ...identity, pairingCode } });
    if (answer.status !== 200) throw new Error(`pairing failed: ${answer.status} ${answer.text}`);
    return (answer.json as { registration: Record<string, unknown> }).registration;
  }
}
