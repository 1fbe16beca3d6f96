#pragma once
// The character database: sample images in a directory, each labelled with a
// character or a text in the directory's index "db.lst". Loaded once per run
// into the job's db_samples, compared with every box the recognisers leave
// unknown, and grown by interactive learning. The samples are the run's own:
// each is a Box in one heap block with its image, released with free_box.
#include <cstdint>
#include <string>

#include "core/box.h"
#include "core/pixmap.h"

inline constexpr const char* default_db_path = "./db/";

// The directory of the current job's database: db_path as given, or "./db/".
std::string database_directory();

// Reads the index and every sample it names into db_samples. 0; 1 when there
// is no index (the database is then empty); 2 when the index or a sample
// cannot be read: the job's failure names the index, the line and the sample,
// and db_samples stays empty.
int load_database();

// Writes the box's rectangle as a new sample file of a name no other file has
// and then appends its line to the index. 0; 1 when the index cannot be
// opened; 2 without memory for the image; -1 when the image cannot be copied;
// 3 when the sample or its line cannot be written. On a failure the job's
// failure says why and the database is as it was.
int add_to_database(Box* box);

// Dissimilarity of a page box to a sample box, 0 (same) to 100.
int compare_with_sample(const Pixmap* sample_pixmap, const Box* sample, const Pixmap* page_pixmap, const Box* box,
                        int threshold);

// Compares an unknown box with every sample; the best match adds its code as
// a candidate (and its text to the box). Returns the recognised code or
// unknown_code. With mode bit 0x80 and the job's learning stream, a box that
// stays unknown is asked for.
uint16_t recognise_by_database(Box* box);

// Asks the job's learning stream what the box shows and whether to keep it;
// returns the code answered, or unknown_code.
uint16_t ask_about_box(Box* box);
