#!/usr/bin/env python3
"""A loopback stand-in for fldigi 4.1.23's XML-RPC interface, as far as the RTTY link uses it.

Started like fldigi (--xmlrpc-server-port N; other fldigi options are ignored), so it can
also be the program the RTTY window starts. Text handed over with text.add_tx is reported
back by tx.get_data once main.tx was called; --rx TEXT is delivered by rx.get_data once the
link polls in RTTY mode. --missing METHOD leaves a method out of fldigi.list. Every call is
appended to --record FILE, one method name a line.
"""
import argparse
import sys
import threading
import xmlrpc.client
from xmlrpc.server import SimpleXMLRPCServer, SimpleXMLRPCRequestHandler

parser = argparse.ArgumentParser()
parser.add_argument("--xmlrpc-server-port", type=int, required=True)
parser.add_argument("--xmlrpc-server-address", default="127.0.0.1")
parser.add_argument("--config-dir", default="")
parser.add_argument("--rx", default="")
parser.add_argument("--missing", default="")
parser.add_argument("--record", default="")
args = parser.parse_args()

METHODS = {
    "fldigi.name_version": "s:n", "fldigi.list": "A:n", "modem.set_by_name": "s:s", "modem.get_name": "s:n",
    "main.tx": "n:n", "main.rx": "n:n", "main.abort": "n:n", "main.tune": "n:n", "text.clear_tx": "n:n",
    "text.add_tx": "n:s", "rx.get_data": "6:n", "tx.get_data": "6:n", "main.get_trx_state": "s:n",
}

lock = threading.Lock()
state = {"trx": "RX", "modem": "BPSK31", "pending": "", "sent": "", "rx": ""}


def record(name):
    if args.record:
        with open(args.record, "a") as f:
            f.write(name + "\n")


class Fldigi:
    def _dispatch(self, method, params):
        if method not in METHODS or method == args.missing:
            raise xmlrpc.client.Fault(-1, "server error. requested method not found")
        with lock:
            record(method + ("(" + params[0] + ")" if params else ""))
            if method == "fldigi.name_version":
                return "fldigi 4.1.23"
            if method == "fldigi.list":
                return [{"name": n, "signature": s, "help": ""} for n, s in METHODS.items() if n != args.missing]
            if method == "modem.set_by_name":
                old = state["modem"]
                state["modem"] = params[0]
                return old
            if method == "modem.get_name":
                return state["modem"]
            if method == "main.tx":
                state["trx"] = "TX"
            elif method == "main.rx":
                state["trx"] = "RX"
            elif method == "main.abort":
                state["trx"] = "RX"
                state["pending"] = ""
            elif method == "text.clear_tx":
                state["pending"] = ""
            elif method == "text.add_tx":
                state["pending"] += params[0]
            elif method == "main.get_trx_state":
                # Received text comes once the link polls, in RTTY only.
                if state["modem"] == "RTTY" and not state.get("heard"):
                    state["heard"] = True
                    state["rx"] += args.rx
                # While transmitting, what was handed over goes out.
                if state["trx"] == "TX":
                    state["sent"] += state["pending"]
                    state["pending"] = ""
                return state["trx"]
            elif method in ("rx.get_data", "tx.get_data"):
                key = "rx" if method == "rx.get_data" else "sent"
                data, state[key] = state[key], ""
                return xmlrpc.client.Binary(data.encode("latin-1"))
            return 0


class Handler(SimpleXMLRPCRequestHandler):
    rpc_paths = ("/RPC2", "/")

    def log_message(self, *a):
        pass


server = SimpleXMLRPCServer((args.xmlrpc_server_address, args.xmlrpc_server_port), requestHandler=Handler,
                            logRequests=False, allow_none=True)
server.register_instance(Fldigi())
print("ready", flush=True)
server.serve_forever()
