# A loopback HTTP server for the download tests: answers that the standard file server
# cannot give. Prints "PORT <n>" once it listens on 127.0.0.1.
import http.server
import socketserver
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if parts[0] == "status":
            code = int(parts[1])
            body = b"error page"
            self.send_response(code)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif parts[0] == "truncated":
            # Announces 100,000 bytes, sends 5,000 and hangs up.
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"X" * 5000)
            self.wfile.flush()
            self.close_connection = True
        elif parts[0] == "slow":
            # A megabyte in 4 KB blocks, 20 ms apart: long enough to be cancelled.
            self.send_response(200)
            self.send_header("Content-Length", str(4096 * 256))
            self.end_headers()
            try:
                for _ in range(256):
                    self.wfile.write(b"S" * 4096)
                    self.wfile.flush()
                    time.sleep(0.02)
            except (BrokenPipeError, ConnectionResetError):
                pass
        elif parts[0] == "nolength":
            self.send_response(200)
            self.end_headers()
            self.wfile.write(b"N" * int(parts[1]))
            self.close_connection = True
        else:
            self.send_error(404)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
