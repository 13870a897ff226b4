# Runs a list of steps through python-tds (pytds) against one server and
# prints what the client saw, as one JSON document on stdout.
#
# Input (the file named by the first argument), as tedious_steps.js takes it:
#   {"host": "127.0.0.1", "port": 1433, "steps": [step, ...]}
# Steps: {"op": "connect", "user", "password", "database", "tdsVersion": "7_1" | "7_2" | "7_3_B" | "7_4",
#         "timeout": seconds a request may take (30 when left out; past it pytds cancels the request)},
#        {"op": "batch", "sql"}, {"op": "close"}.
# Output: {"steps": [result, ...]}; a step with no open connection ends the run.
#   result: {"op", "ok", "code": the exception's class name, "error": {number, state, class, message,
#            lineNumber} | null (the last error),
#            "message": the text of every message of the failed response,
#            "results": [{"columns": [{"name", "type", "nullable"}], "rows": [[value, ...]]}]}
#   type is the TDS type code of the column as pytds read it; values are
#   numbers, strings and null, binary as "0x..." hex, dates in ISO form.
import datetime
import decimal
import json
import sys
import uuid

import pytds
import pytds.tds_base as tds_base

VERSIONS = {"7_1": tds_base.TDS71, "7_2": tds_base.TDS72, "7_3_A": tds_base.TDS73A, "7_3_B": tds_base.TDS73B,
            "7_4": tds_base.TDS74}


def printable(v):
    if isinstance(v, (bytes, bytearray)):
        return "0x" + v.hex().upper()
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    if isinstance(v, decimal.Decimal):
        return str(v)
    if isinstance(v, uuid.UUID):
        return str(v).upper()
    return v


def error(e):
    return {"number": getattr(e, "number", None), "state": getattr(e, "state", None),
            "class": getattr(e, "severity", None), "message": getattr(e, "text", str(e)),
            "lineNumber": getattr(e, "line", None)}


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        run = json.load(f)
    out = {"steps": []}
    conn = None
    for step in run["steps"]:
        if conn is None and step["op"] != "connect":
            break
        result = {"op": step["op"], "ok": False, "error": None, "results": []}
        out["steps"].append(result)
        try:
            if step["op"] == "connect":
                conn = pytds.connect(server=run["host"], port=run["port"], database=step["database"],
                                     user=step["user"], password=step["password"], autocommit=True,
                                     login_timeout=15, timeout=step.get("timeout", 30), disable_connect_retry=True,
                                     tds_version=VERSIONS[step.get("tdsVersion", "7_4")])
            elif step["op"] == "batch":
                cur = conn.cursor()
                cur.execute(step["sql"])
                while True:
                    if cur.description:
                        session = cur._session
                        info = session.res_info.columns if session.res_info else []
                        result["results"].append({
                            "columns": [{"name": c.column_name, "type": getattr(c.serializer, "type", None), "nullable": bool(c.flags & 1)}
                                        for c in info],
                            "rows": [[printable(v) for v in row] for row in cur.fetchall()]})
                    if not cur.nextset():
                        break
            elif step["op"] == "close":
                conn.close()
                conn = None
            result["ok"] = True
        except (pytds.Error, tds_base.TimeoutError) as e:
            result["code"] = type(e).__name__
            result["error"] = error(e) if getattr(e, "number", None) else None
            result["message"] = str(e)  # pytds joins every message of the response, in order
    print(json.dumps(out))


main()
