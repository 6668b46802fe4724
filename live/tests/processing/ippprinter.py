# The printing system of the print queue's tests: an IPP server on 127.0.0.1 with one printer,
# "tape", which is the default destination unless the mode is "nodefault" and refuses every job in
# the mode "refuse". It writes the port as
# its first line, then serves until it is stopped. Every request is recorded in <folder>/requests.txt
# as one line, the operation's name and its attributes, tab-separated ("name=value"); the document
# of each Send-Document is kept as <folder>/document-<n>.pdf. A record is in place before the answer
# goes out.
#   python3 ippprinter.py <folder> <mode: default | nodefault | refuse>
import http.server
import os
import struct
import sys

FOLDER, MODE = sys.argv[1], sys.argv[2]
OPERATIONS = {0x0002: "Print-Job", 0x0005: "Create-Job", 0x0006: "Send-Document", 0x000B: "Get-Printer-Attributes",
              0x4001: "CUPS-Get-Default", 0x4002: "CUPS-Get-Printers"}
documents = 0


def parse(body):
    """The operation, request id, attributes (name: list of texts) and the data after them."""
    _, operation, request_id = struct.unpack(">HHI", body[:8])
    at, name, attributes = 8, None, {}
    while at < len(body):
        tag = body[at]
        at += 1
        if tag == 0x03:
            break
        if tag < 0x10:
            continue
        (name_length,) = struct.unpack(">H", body[at:at + 2])
        at += 2
        if name_length:
            name = body[at:at + name_length].decode()
        at += name_length
        (value_length,) = struct.unpack(">H", body[at:at + 2])
        at += 2
        value = body[at:at + value_length]
        at += value_length
        text = value.decode("utf-8", "replace") if tag >= 0x40 else value.hex()
        attributes.setdefault(name, []).append(text)
    return operation, request_id, attributes, body[at:]


def attribute(tag, name, value):
    if isinstance(value, str):
        value = value.encode()
    elif isinstance(value, bool):
        value = b"\x01" if value else b"\x00"
    elif isinstance(value, int):
        value = struct.pack(">i", value)
    encoded = name.encode()
    return bytes([tag]) + struct.pack(">H", len(encoded)) + encoded + struct.pack(">H", len(value)) + value


def answer(status, request_id, groups):
    out = struct.pack(">HHI", 0x0200, status, request_id)
    out += b"\x01" + attribute(0x47, "attributes-charset", "utf-8")
    out += attribute(0x48, "attributes-natural-language", "en")
    for group in groups:
        out += group
    return out + b"\x03"


def printer_group(port):
    return (b"\x04" + attribute(0x42, "printer-name", "tape") +
            attribute(0x45, "printer-uri-supported", "ipp://127.0.0.1:%d/printers/tape" % port) +
            attribute(0x44, "uri-security-supported", "none") +
            attribute(0x44, "uri-authentication-supported", "none") +
            attribute(0x23, "printer-state", 3) + attribute(0x22, "printer-is-accepting-jobs", True) +
            attribute(0x49, "document-format-supported", "application/pdf") +
            attribute(0x41, "printer-info", "tape"))


def job_group(port):
    return (b"\x02" + attribute(0x21, "job-id", 7) +
            attribute(0x45, "job-uri", "ipp://127.0.0.1:%d/jobs/7" % port) + attribute(0x23, "job-state", 3))


def record(line):
    with open(os.path.join(FOLDER, "requests.txt"), "a", encoding="utf-8") as log:
        log.write(line + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    self.rfile.readline()
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length", "0")))

    def do_POST(self):
        global documents
        port = self.server.server_address[1]
        operation, request_id, attributes, data = parse(self.read_body())
        name = OPERATIONS.get(operation, "0x%04x" % operation)
        record("\t".join([name] + ["%s=%s" % (key, ",".join(values)) for key, values in attributes.items()]))
        status, groups = 0x0000, []
        if operation == 0x4001:
            if MODE == "nodefault":
                status = 0x0406
            else:
                groups = [printer_group(port)]
        elif operation in (0x4002, 0x000B):
            groups = [printer_group(port)]
        elif operation in (0x0002, 0x0005) and MODE == "refuse":
            status = 0x0404
        elif operation in (0x0002, 0x0005, 0x0006):
            if operation != 0x0005:
                documents += 1
                path = os.path.join(FOLDER, "document-%d.pdf" % documents)
                with open(path + ".part", "wb") as document:
                    document.write(data)
                os.rename(path + ".part", path)
            groups = [job_group(port)]
        reply = answer(status, request_id, groups)
        self.send_response(200)
        self.send_header("Content-Type", "application/ipp")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
