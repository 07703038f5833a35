import { spawn } from "node:child_process";
import { once } from "node:events";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const PROGRAM = fileURLToPath(new URL("../../../build/linux/bin/stage", import.meta.url));

export interface StagedMatch {
  matchId: string;
  recordingId?: string;
  drawn: boolean;
  replay: boolean;
}

/** What the stage says once the application is up. */
export interface Setting {
  /** With the token. */
  dashboard: string;
  saveDir: string;
  configFile: string;
  library: string;
  /** Newest first. */
  history: StagedMatch[];
  /** With `--game`: the match that the game plays. */
  gameMatchId?: string;
}

/** An answer that the community service gives in place of its own. */
export interface Fault {
  path: string;
  status?: number;
  code?: string;
  body?: string;
  times?: number;
}

/** `quorvine-dev` in a scratch profile, among the stand-ins. `standins/stage` lists the flags and commands. */
export class Stage {
  setting!: Setting;
  /** What the application and the stand-ins have written to standard error. */
  log = "";

  /** Settled once the application and the stand-ins have exited. */
  readonly closed;
  private readonly process;
  private readonly answers;

  private constructor(flags: string[]) {
    this.process = spawn(PROGRAM, flags);
    this.closed = once(this.process, "exit");
    this.answers = createInterface(this.process.stdout)[Symbol.asyncIterator]();
    this.process.stderr.setEncoding("utf8").on("data", (text) => (this.log += text));
  }

  static async start(flags: string[]): Promise<Stage> {
    const stage = new Stage(flags);
    stage.setting = await stage.nextAnswer();
    return stage;
  }

  command<Answer = unknown>(line: string): Promise<Answer> {
    this.process.stdin.write(`${line}\n`);
    return this.nextAnswer();
  }

  async addFault(fault: Fault): Promise<void> {
    await this.command(`fault ${JSON.stringify(fault)}`);
  }

  /** Set by the page's fixture. */
  closeWindow: () => Promise<unknown> = async () => {};

  /**
   * Quits the application as the user would and starts it again. Its window closes first, as the
   * application's own does when it quits, so that no page goes on polling the address that closes with it;
   * `keepWindow` leaves the page open, at that address.
   */
  async restartApp({ keepWindow = false } = {}): Promise<void> {
    if (!keepWindow) await this.closeWindow();
    Object.assign(this.setting, await this.command<Pick<Setting, "dashboard">>("restart-app"));
  }

  async stop(): Promise<void> {
    this.process.stdin.end();
    await this.closed;
  }

  private async nextAnswer<Answer>(): Promise<Answer> {
    const { value, done } = await this.answers.next();
    const answer = done ? { error: "it has ended" } : JSON.parse(value);
    if (answer.error) throw new Error(`The stage failed: ${answer.error}\n${this.log}`);
    return answer;
  }
}
