"""Listens on a free loopback port (written to PORT_FILE) and stores the bytes of each
connection, one after the other, in OUT.1, OUT.2, ...; each file appears (by rename) only
once its connection has closed. It ends when its parent test ends."""
import os
import socket
import sys

port_file, out = sys.argv[1], sys.argv[2]
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(8)
with open(port_file + ".part", "w") as f:
    f.write(str(server.getsockname()[1]))
os.rename(port_file + ".part", port_file)
count = 0
while True:
    connection, _ = server.accept()
    count += 1
    with open(f"{out}.{count}.part", "wb") as f:
        while True:
            data = connection.recv(65536)
            if not data:
                break
            f.write(data)
    connection.close()
    os.rename(f"{out}.{count}.part", f"{out}.{count}")
