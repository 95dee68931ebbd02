// What the TextMate grammar makes of qmbasic texts, for the editor tests, run by the
// engines VS Code uses (vscode-textmate over vscode-oniguruma): for each file, one letter
// per character of each line for the scope it is given (see kindOf). Every pattern of the
// grammar is first compiled on its own, so that one Oniguruma refuses is named.
//
//   node textmatekinds.js NODE_MODULES GRAMMAR FILE KINDSFILE [FILE KINDSFILE ...]
// The files are in UTF-8.
"use strict";
const fs = require("fs");
const path = require("path");

const modules = process.argv[2];
const textmate = require(path.join(modules, "vscode-textmate"));
const oniguruma = require(path.join(modules, "vscode-oniguruma"));

// The letter of a token by its scopes, innermost last.
function kindOf(scopes) {
  const inner = scopes[scopes.length - 1];
  const within = (prefix) => scopes.some((s) => s.startsWith(prefix));
  if (within("comment.block.end-of-text")) return "E";
  if (inner === "keyword.control.qmbasic") return "K";
  if (inner === "keyword.control.shorthand.qmbasic") return "S";
  if (inner === "punctuation.definition.comment.qmbasic") {
    return within("comment.line.rem") ? "R" : "M";
  }
  if (within("comment.")) return "C";
  if (within("string.")) return "Q";
  if (inner.startsWith("entity.name.label.line-number")) return "L";
  if (inner.startsWith("constant.numeric")) return "N";
  if (inner.startsWith("variable.other")) return "I";
  if (inner.startsWith("keyword.operator") || inner.startsWith("punctuation.separator")) {
    return "O";
  }
  return ".";
}

function patternsOf(rule, out) {
  if (rule === null || typeof rule !== "object") return out;
  for (const key of ["match", "begin", "end", "while"]) {
    if (typeof rule[key] === "string") out.push(rule[key]);
  }
  for (const value of Object.values(rule)) {
    if (typeof value === "object") patternsOf(value, out);
  }
  return out;
}

async function main() {
  const wasm = fs.readFileSync(path.join(modules, "vscode-oniguruma/release/onig.wasm"));
  await oniguruma.loadWASM(wasm.buffer);
  const grammarText = fs.readFileSync(process.argv[3], "utf8");
  const grammarJson = JSON.parse(grammarText);
  for (const pattern of patternsOf(grammarJson, [])) {
    try {
      new oniguruma.OnigScanner([pattern]).dispose();
    } catch (e) {
      console.error("pattern does not compile: " + pattern.slice(0, 200) + ": " + e.message);
      process.exit(1);
    }
  }
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (sources) => new oniguruma.OnigScanner(sources),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async () => textmate.parseRawGrammar(grammarText, "qmbasic.tmLanguage.json"),
  });
  const grammar = await registry.loadGrammar(grammarJson.scopeName);
  const files = process.argv.slice(4);
  for (let i = 0; i + 1 < files.length; i += 2) {
    // Editors hand the grammar lines without their line ends, CR LF or LF.
    const lines = fs.readFileSync(files[i], "utf8").split(/\r?\n/);
    let state = textmate.INITIAL;
    let out = "";
    for (const line of lines) {
      const result = grammar.tokenizeLine(line, state);
      const chars = Array.from(line);  // by characters, as the other readers count
      let kinds = "";
      // Token offsets count UTF-16 units; walk them alongside the characters.
      let unit = 0;
      let t = 0;
      for (const ch of chars) {
        while (t + 1 < result.tokens.length && result.tokens[t].endIndex <= unit) t += 1;
        kinds += kindOf(result.tokens[t].scopes);
        unit += ch.length;
      }
      out += kinds + "\n";
      state = result.ruleStack;
    }
    fs.writeFileSync(files[i + 1], out);
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
