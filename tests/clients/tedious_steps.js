'use strict';
// Runs a list of steps through tedious against one server and prints what the
// client saw, as one JSON document on stdout.
//
// Input (the file named by the first argument):
//   {"host": "127.0.0.1", "port": 1433, "steps": [step, ...]}
// Steps:
//   {"op": "connect", "user", "password", "database", "tdsVersion": "7_1" | "7_2" | "7_3_B" | "7_4"}
//                                                   its result has "serverVersion": the LOGINACK's "major.minor.build"
//   {"op": "batch", "sql"}                          SQL batch
//   {"op": "exec", "sql", "params": [param, ...]}   sp_executesql, tedious's execSql
//   {"op": "proc", "name", "params": [param, ...]}  an RPC of a stored procedure, tedious's callProcedure
//   {"op": "begin", "name"?, "isolation"?}          tedious's beginTransaction (isolation: a name of ISOLATION_LEVEL)
//   {"op": "commit", "name"?} / {"op": "rollback", "name"?} / {"op": "save", "name"}   (save: a savepoint)
//   {"op": "prepare", "id", "sql", "params": [{"name", "type", "length"?}]}   connection.prepare; result "handle"
//   {"op": "execute", "id", "values": {name: value}} / {"op": "unprepare", "id"}   on the request prepared as id
//   {"op": "cancel", "sql", "afterMs"}              batch cancelled with request.cancel() afterMs after it is sent
//   {"op": "cancel", "sql", "onInfo": true}         ... or once its first informational message has arrived
//   {"op": "close"}
//   param: {"name", "type": a tedious TYPES name, "value", "output"?, "length"?, "precision"?, "scale"?}
//          binary values are given as hex strings ("0x0102"), dates as ISO strings.
// Output: {"steps": [result, ...]}, one result per step run; a step whose
// connection is not open ends the run. "unfinished": true when a step never completed.
//   result: {"op", "ok", "error": {number, state, class, message, lineNumber, procName} | null,
//            "errors": [...], "infos": [...], "envchanges": [{"type", "newValue", "oldValue"}],
//            "results": [{"columns": [{"name", "type", "nullable", "length", "precision", "scale"}], "rows": [[value, ...]]}],
//            "rowCounts": [n, ...], "returnValues": [{"name", "value"}], "returnStatus", "code", "message",
//            "dones": ["done" | "doneInProc" | "doneProc", ...] in the order the tokens came}
//   values: numbers, strings, null; bigint as a string, binary as "0x..." hex, dates as ISO strings.

const fs = require('fs');
const { Connection, Request, TYPES, ISOLATION_LEVEL } = require('tedious');
const handlers = require('tedious/lib/token/handler');

const input = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const out = { steps: [] };
let current = null;  // the result of the step running
let reported = false;

function report() {
  if (reported)
    return;
  reported = true;
  process.stdout.write(JSON.stringify(out) + '\n');
}

// A request that never completes leaves node with nothing to wait for: the
// report then says where the run stopped.
process.on('exit', () => {
  if (!reported) {
    out.unfinished = true;
    report();
  }
});

function envchange(token) {
  if (current)
    current.envchanges.push({
      type: token.type,
      newValue: printable(token.newValue),
      oldValue: printable(token.oldValue),
    });
}

// Every ENVCHANGE a handler sees, whatever tedious does with it.
for (const cls of [handlers.Login7TokenHandler, handlers.RequestTokenHandler, handlers.InitialSqlTokenHandler]) {
  for (const method of ['onDatabaseChange', 'onLanguageChange', 'onCharsetChange', 'onSqlCollationChange',
                        'onPacketSizeChange', 'onBeginTransaction', 'onCommitTransaction', 'onRollbackTransaction',
                        'onResetConnection']) {
    const original = cls.prototype[method];
    if (!original)
      continue;
    cls.prototype[method] = function (token) {
      envchange(token);
      return original.call(this, token);
    };
  }
}

// The program version the server's LOGINACK gives, as "major.minor.build".
{
  const original = handlers.Login7TokenHandler.prototype.onLoginAck;
  handlers.Login7TokenHandler.prototype.onLoginAck = function (token) {
    const v = token.progVersion;
    if (current && v)
      current.serverVersion = v.major + '.' + v.minor + '.' + ((v.buildNumHi << 8) | v.buildNumLow);
    return original.call(this, token);
  };
}

function printable(v) {
  if (v === null || v === undefined)
    return null;
  if (Buffer.isBuffer(v))
    return '0x' + v.toString('hex').toUpperCase();
  if (v instanceof Date)
    return v.toISOString();
  if (typeof v === 'bigint')
    return v.toString();
  if (typeof v === 'object' && v.collation !== undefined)
    return '0x' + Buffer.from(v.toBuffer ? v.toBuffer() : []).toString('hex').toUpperCase();
  return v;
}

function message(token) {
  return {
    number: token.number,
    state: token.state,
    class: token.class,
    message: token.message,
    lineNumber: token.lineNumber,
    procName: token.procName,
  };
}

function newResult(step) {
  return {
    op: step.op, ok: false, error: null, errors: [], infos: [], envchanges: [], results: [], rowCounts: [],
    returnValues: [], returnStatus: null, dones: [], code: null, message: null,
  };
}

function paramValue(p) {
  if (p.value === null || p.value === undefined)
    return null;
  const t = p.type.toLowerCase();
  if (typeof p.value === 'string' && p.value.startsWith('0x') && (t.includes('binary') || t === 'image'))
    return Buffer.from(p.value.slice(2), 'hex');
  if (['date', 'datetime', 'datetime2', 'smalldatetime', 'datetimeoffset', 'time'].includes(t))
    return new Date(p.value);
  return p.value;
}

function completion(result, done) {
  return (err) => {
    if (err) {
      result.code = err.code || null;
      result.message = err.message;
      const e = err.errors ? err.errors[err.errors.length - 1] : err;
      if (e.number !== undefined)
        result.error = message(e);
    }
    result.ok = !err;
    done();
  };
}

// What a request's events tell, into result.
function listen(req, result) {
  req.on('columnMetadata', (columns) => {
    result.results.push({
      columns: columns.map((c) => ({
        name: c.colName, type: c.type.name, nullable: (c.flags & 1) === 1, length: c.dataLength,
        precision: c.precision, scale: c.scale,
      })),
      rows: [],
    });
  });
  req.on('row', (columns) => {
    result.results[result.results.length - 1].rows.push(columns.map((c) => printable(c.value)));
  });
  req.on('done', (rowCount) => {
    result.dones.push('done');
    if (rowCount !== undefined) result.rowCounts.push(rowCount);
  });
  req.on('doneInProc', (rowCount) => {
    result.dones.push('doneInProc');
    if (rowCount !== undefined) result.rowCounts.push(rowCount);
  });
  // tedious hands the RETURNSTATUS token's value to the DONEPROC that follows it.
  req.on('doneProc', (rowCount, more, returnStatus) => {
    result.dones.push('doneProc');
    if (returnStatus !== undefined) result.returnStatus = returnStatus;
  });
  req.on('returnValue', (name, value) => result.returnValues.push({ name, value: printable(value) }));
  return req;
}

function request(sql, result, done) {
  return listen(new Request(sql, completion(result, done)), result);
}

let connection = null;
const prepared = {};  // prepared requests by step id

function transactionCallback(result, done) {
  return (err) => {
    if (err) {
      result.code = err.code || null;
      result.message = err.message;
      if (err.number !== undefined)
        result.error = message(err);
    }
    result.ok = !err;
    done();
  };
}

function run(step, result, done) {
  switch (step.op) {
  case 'connect': {
    connection = new Connection({
      server: input.host,
      authentication: { type: 'default', options: { userName: step.user, password: step.password } },
      options: {
        port: input.port,
        database: step.database,
        tdsVersion: step.tdsVersion || '7_4',
        encrypt: false,
        trustServerCertificate: true,
        connectTimeout: 15000,
        requestTimeout: 30000,
        cancelTimeout: 15000,
        useColumnNames: false,
      },
    });
    connection.on('errorMessage', (t) => current && current.errors.push(message(t)));
    connection.on('infoMessage', (t) => current && current.infos.push(message(t)));
    connection.on('error', (err) => { if (current) current.message = String(err && err.message); });
    connection.connect((err) => {
      if (err) {
        result.code = err.code || null;
        result.message = err.message;
        connection = null;
      }
      result.ok = !err;
      done();
    });
    return;
  }
  case 'batch':
    connection.execSqlBatch(request(step.sql, result, done));
    return;
  case 'exec':
  case 'proc': {
    const req = request(step.op === 'proc' ? step.name : step.sql, result, done);
    for (const p of step.params || []) {
      const type = TYPES[p.type];
      if (!type)
        throw new Error('no tedious type ' + p.type);
      const options = {};
      for (const k of ['length', 'precision', 'scale'])
        if (p[k] !== undefined)
          options[k] = p[k];
      if (p.output)
        req.addOutputParameter(p.name, type, paramValue(p), options);
      else
        req.addParameter(p.name, type, paramValue(p), options);
    }
    if (step.op === 'proc')
      connection.callProcedure(req);
    else
      connection.execSql(req);
    return;
  }
  case 'prepare': {
    // The request is kept under step.id for the execute and unprepare steps.
    const req = request(step.sql, result, done);
    for (const p of step.params || [])
      req.addParameter(p.name, TYPES[p.type], undefined, p.length !== undefined ? { length: p.length } : {});
    const finished = completion(result, done);
    req.on('prepared', () => { result.handle = req.handle; finished(null); });
    req.on('error', (err) => finished(err));
    prepared[step.id] = req;
    connection.prepare(req);
    return;
  }
  case 'execute':
  case 'unprepare': {
    const req = prepared[step.id];
    req.removeAllListeners();
    listen(req, result);
    req.userCallback = completion(result, done);
    if (step.op === 'execute')
      connection.execute(req, step.values || {});
    else
      connection.unprepare(req);
    return;
  }
  case 'cancel': {
    const req = request(step.sql, result, done);
    connection.execSqlBatch(req);
    if (step.onInfo) {
      // Cancelled as soon as the first informational message arrives.
      const onInfo = () => { connection.removeListener('infoMessage', onInfo); req.cancel(); };
      connection.on('infoMessage', onInfo);
    } else {
      setTimeout(() => req.cancel(), step.afterMs || 200);
    }
    return;
  }
  case 'begin':
    connection.beginTransaction(transactionCallback(result, done), step.name || '',
                                step.isolation ? ISOLATION_LEVEL[step.isolation] : undefined);
    return;
  case 'save':
    connection.saveTransaction(transactionCallback(result, done), step.name || '');
    return;
  case 'commit':
    connection.commitTransaction(transactionCallback(result, done), step.name || '');
    return;
  case 'rollback':
    connection.rollbackTransaction(transactionCallback(result, done), step.name || '');
    return;
  case 'close':
    connection.on('end', () => { result.ok = true; connection = null; done(); });
    connection.close();
    return;
  default:
    throw new Error('unknown step ' + step.op);
  }
}

function next(i) {
  if (i >= input.steps.length || (i > 0 && !connection && input.steps[i].op !== 'connect')) {
    if (connection)
      connection.close();
    report();
    return;
  }
  const step = input.steps[i];
  current = newResult(step);
  out.steps.push(current);
  run(step, current, () => setImmediate(() => next(i + 1)));
}

next(0);
