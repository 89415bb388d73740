/* sample.c - word frequencies, to show how tav_lst lists C (use the /lc option) */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#define MAX_WORDS 1000
#define MAX_LENGTH 32

struct entry {
	char word[MAX_LENGTH];
	int count;
};

static struct entry table[MAX_WORDS];
static int used;

/* Finds a word in the table, adding it when it is new; returns NULL when the table is full. */
static struct entry *lookup(const char *word)
{
	for (int i = 0; i < used; i++)
		if (strcmp(table[i].word, word) == 0)
			return &table[i];
	if (used == MAX_WORDS)
		return NULL;
	strncpy(table[used].word, word, MAX_LENGTH - 1);
	return &table[used++];
}

int main(void)
{
	char word[MAX_LENGTH];
	int length = 0, c;

	while ((c = getchar()) != EOF) {
		if (isalpha(c) && length < MAX_LENGTH - 1) {
			word[length++] = (char)tolower(c);
		} else if (length > 0) {
			word[length] = '\0';
			struct entry *e = lookup(word);
			if (e != NULL && ++e->count == 1 && used % 100 == 0 && fprintf(stderr, "%d distinct words so far\n", used) < 0)
				return 1;
			length = 0;
		}
	}
	for (int i = 0; i < used; i++)
		printf("%6d %s\n", table[i].count, table[i].word);
	return 0;
}
