/* Prints a usage line for --help and returns 0. */
int main(void)
{
	if (argc > 1 && strcmp(argv[1], "--help") == 0) {
		printf("usage: %s [options] file\n", argv[0]);
	}
	return 0;
}
