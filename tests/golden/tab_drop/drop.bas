																														HELLO
