import type { AbilitySlot } from "../src/art/agents";
import type { GlyphName } from "./glyph";

export interface AgentLook {
  monogram: string;
  colour: string;
  glyphs: Partial<Record<AbilitySlot, GlyphName>>;
}

function look(monogram: string, colour: string, ...[Q, E, C, X, 特性]: GlyphName[]): AgentLook {
  return { monogram, colour, glyphs: { Q, E, C, X, 特性 } };
}

export const agentLooks: Record<string, AgentLook> = {
  gekko: look("GK", "#a3d934", "Bird", "Sparkles", "Bubbles", "Fish"),
  fade: look("FD", "#5a6fa8", "Grab", "Eye", "PawPrint", "MoonStar"),
  breach: look("BR", "#d9772e", "Sun", "Activity", "Bomb", "AudioWaveform"),
  deadlock: look("DL", "#7fa8c9", "Radio", "Network", "Fence", "Spool"),
  tejo: look("TJ", "#d6a23a", "Package", "Rocket", "Drone", "Target"),
  raze: look("RZ", "#f2662b", "Backpack", "Bomb", "Bot", "Rocket"),
  chamber: look("CH", "#c2a25c", "Crosshair", "Repeat", "ScanEye", "Crown"),
  kayo: look("KO", "#4f7df2", "Zap", "Radar", "Bomb", "Power"),
  skye: look("SK", "#4fae62", "Dog", "Bird", "Sprout", "Leaf"),
  cypher: look("CY", "#a8a294", "Box", "Cctv", "Cable", "BrainCircuit"),
  sova: look("SV", "#3f8fdd", "Zap", "Radar", "Drone", "BowArrow"),
  miks: look("MK", "#35c99a", "Music", "AudioLines", "Speaker", "AudioWaveform"),
  killjoy: look("KJ", "#f0c929", "Siren", "TowerControl", "Atom", "Lock"),
  harbor: look("HB", "#1b9e9e", "Waves", "Shell", "Tornado", "Anchor"),
  vyse: look("VY", "#8374c9", "Fence", "Rose", "Sprout", "Magnet"),
  viper: look("VP", "#2fb344", "Cloud", "Blinds", "FlaskConical", "Biohazard"),
  hush: look("HS", "#c76a9c", "Lightbulb", "Shuffle", "Wind", "Orbit", "Hand"),
  phoenix: look("PX", "#f5872b", "FlameKindling", "Sun", "Flame", "RotateCcw"),
  veto: look("VT", "#2f8c7c", "Link", "ShieldBan", "Scissors", "Dna"),
  astra: look("AS", "#9446dd", "Sparkle", "Cloudy", "Orbit", "Eclipse", "Star"),
  brimstone: look("BM", "#bd5f38", "Flame", "CloudFog", "ChevronsUp", "Satellite"),
  iso: look("IS", "#6d5ce8", "ChevronsDown", "Shield", "RectangleVertical", "Hexagon"),
  clove: look("CL", "#ee7fc0", "Sparkles", "Cloud", "HeartPulse", "Clover"),
  neon: look("NE", "#2d5ff0", "Zap", "FastForward", "Columns2", "PlugZap"),
  yoru: look("YR", "#3949c4", "EyeOff", "DoorOpen", "Footprints", "VenetianMask"),
  waylay: look("WL", "#c9c452", "ChevronsRight", "Undo2", "Rainbow", "Merge"),
  sage: look("SG", "#36c9bc", "Snowflake", "HeartPlus", "BrickWall", "Flower"),
  reyna: look("RY", "#bd3bc4", "Heart", "Ghost", "Eye", "Crown"),
  omen: look("OM", "#5247b0", "EyeClosed", "Moon", "Footprints", "Ghost"),
  jett: look("JT", "#7cc9e8", "ChevronsUp", "Wind", "Cloud", "Swords", "Feather"),
};
