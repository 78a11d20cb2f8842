/* The inflate floor of a PNG file: its pixel chunks' zlib stream inflated
   whole into a 64 KB buffer, by zlib and by ISA-L in turn, twice each,
   with the Adler-32 checked by both. Nothing else of the reading is timed.

   cc -O2 bench/inflatefloor.c -o /tmp/inflatefloor -lisal -lz
   /tmp/inflatefloor FILE.png */
#include <isa-l/igzip_lib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <zlib.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f || fseek(f, 0, SEEK_END) != 0)
        return 1;
    const long n = ftell(f);
    rewind(f);
    unsigned char* file = malloc((size_t)n);
    unsigned char* stream = malloc((size_t)n);
    if (!file || !stream || fread(file, 1, (size_t)n, f) != (size_t)n)
        return 1;
    fclose(f);
    size_t length = 0;
    for (long at = 8; at + 12 <= n;) {
        const unsigned long size = (unsigned long)file[at] << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (size > (unsigned long)(n - at - 12))
            break;
        if (memcmp(file + at + 4, "IDAT", 4) == 0) {
            memcpy(stream + length, file + at + 8, size);
            length += size;
        }
        at += 12 + (long)size;
    }
    static unsigned char out[1 << 16];
    struct inflate_state* isal = malloc(sizeof *isal);
    for (int round = 0; round < 2; ++round) {
        double t = now();
        unsigned long long total = 0;
        z_stream z;
        memset(&z, 0, sizeof z);
        inflateInit(&z);
        z.next_in = stream;
        z.avail_in = (uInt)length;
        int r;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            r = inflate(&z, Z_NO_FLUSH);
            total += sizeof out - z.avail_out;
        } while (r == Z_OK);
        inflateEnd(&z);
        printf("zlib:  %llu bytes in %.3f s%s\n", total, now() - t, r == Z_STREAM_END ? "" : " (broken stream)");

        t = now();
        total = 0;
        isal_inflate_init(isal);
        isal->crc_flag = ISAL_ZLIB;
        isal->next_in = stream;
        isal->avail_in = (uint32_t)length;
        do {
            isal->next_out = out;
            isal->avail_out = sizeof out;
            r = isal_inflate(isal);
            total += sizeof out - isal->avail_out;
        } while (r == ISAL_DECOMP_OK && isal->block_state != ISAL_BLOCK_FINISH);
        printf("ISA-L: %llu bytes in %.3f s%s\n", total, now() - t, r == ISAL_DECOMP_OK ? "" : " (broken stream)");
    }
    return 0;
}
