# The operator's web service as the export tests need it: on 127.0.0.1 and a free port (written
# as the first line), each POST body kept as <records>/<n>.body (whole before the answer goes),
# and answered with the bytes of the answer file as text/xml, read anew for every request so
# that a test can change the script between sends.
import http.server
import os
import sys

records, answer = sys.argv[1], sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        name = os.path.join(records, '%d.body' % len(os.listdir(records)))
        with open(name + '.part', 'wb') as part:
            part.write(body)
        os.rename(name + '.part', name)
        with open(answer, 'rb') as reply:
            text = reply.read()
        self.send_response(200)
        self.send_header('Content-Type', 'text/xml')
        self.send_header('Content-Length', str(len(text)))
        self.end_headers()
        self.wfile.write(text)

    def log_message(self, *arguments):
        pass


server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
