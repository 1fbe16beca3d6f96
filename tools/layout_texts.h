/*
 * Holds the fixed English texts of the layout pages as constant lists, each built inside its own
 * accessor function and handed out by const reference. Every accessor follows the same pattern: a
 * function-local static vector is initialised on the first call, which C++ runs exactly once even
 * when threads call at the same moment, and is then returned without a copy. Because the functions
 * are inline in a header, each static is one shared object across every file that includes it. The
 * lists share no state and need no order of calls, and their contents never change, so picking an
 * element by index yields the same string on every run.
 */
#pragma once
// Texts of the layout pages: paragraphs of ordinary English to be wrapped into
// columns, headlines, captions, side notes and running heads. Written for this
// project; the page generators pick among them by their seed.
#include <string>
#include <vector>

namespace layout_texts {

// Paragraphs of prose, one string each, about a hundred words apiece.
inline const std::vector<std::string>& paragraphs() {
    // Built on the first call only, and every later call gets this same vector. Within each entry
    // the adjacent string literals join into one paragraph string, and only the commas between
    // entries split them, giving fourteen paragraphs, so valid indexes run from 0 to 13.
    static const std::vector<std::string> list = {
        "The lighthouse on Gull Point was built in 1862 from grey stone carried by boat from the quarry "
        "across the bay. For almost a century a keeper lived in the small house at its foot, climbing the "
        "hundred and twelve steps each evening to trim the wick and wind the clockwork that turned the lens. "
        "In bad weather he stayed up all night, watching for ships that came too close to the rocks. The last "
        "keeper, a patient man called Ernest Lowe, left in 1958, when the light was made automatic and the "
        "house was sold.",

        "Good bread needs little more than flour, water, salt and time. The baker mixes the dough in the "
        "evening and leaves it to rise slowly in a cool room, so that the yeast has hours to work and the loaf "
        "develops a deeper flavour. Early in the morning the dough is shaped, set on floured boards and baked "
        "in a hot oven until the crust sings as it cools. Many people say they cannot bake, yet most of them "
        "have simply never waited long enough.",

        "Before the bridge was finished, the only way across the river was the ferry, a flat wooden boat "
        "pulled along a steel cable by a man with a hooked pole. It carried carts, cattle, children on their "
        "way to school and, once a year, the bishop in his best robes. The fare was two pennies, or a basket "
        "of eggs for those who had no coins. When the water was high in spring, the crossing could take half "
        "an hour, and passengers learned to bring something to read.",

        "The town library opened its doors in a former grain store, with shelves made from the old "
        "floorboards and a reading room lit by three tall windows. On the first day only eleven people came, "
        "but by the end of the year more than six hundred had joined. The librarian, Miss Ada Penrose, kept a "
        "notebook of every question she could not answer, and each month she ordered the books that would "
        "answer them. Her notebooks are still kept in a glass case near the front desk.",

        "A healthy hive in summer may hold fifty thousand bees, nearly all of them female workers. The "
        "youngest clean the cells and feed the larvae; older bees build comb, guard the entrance or fly out "
        "to gather nectar and pollen from flowers up to three miles away. A forager that finds a good patch "
        "returns and dances on the comb, telling her sisters the direction and distance with the angle and "
        "length of her steps. Beekeepers watched this dance for centuries before anyone understood it.",

        "The mountain railway climbs eleven hundred metres in less than nine kilometres, which is far too "
        "steep for ordinary wheels. Instead, a toothed rail runs between the tracks, and a cog wheel under the "
        "engine grips it like a gear in a clock. The journey to the summit takes about fifty minutes. On a "
        "clear day passengers can see three lakes and, far to the south, the white line of the high peaks; on "
        "a cloudy day they see nothing at all, and the cafe at the top does very good business.",

        "Every December the square in front of the town hall fills with wooden stalls selling candles, "
        "carved toys, woollen hats and hot spiced apple juice. The market opens at four in the afternoon, "
        "when it is already getting dark, and the strings of lights above the stalls make the old buildings "
        "look warmer than they are. Children queue for roasted chestnuts, while their parents argue about "
        "which stall sells the best cheese. By nine o'clock most visitors have gone home, and the traders "
        "count their takings by lamplight.",

        "Repairing an old clock is slow and careful work. First the movement is taken out of its case and "
        "every part is laid on a white cloth in the order it was removed, so that nothing is lost or put back "
        "in the wrong place. The wheels and springs are cleaned in a bath of mild solvent, dried, and checked "
        "under a lens for wear. A worn pivot may be polished or replaced; a bent tooth can sometimes be "
        "straightened. Only then is the clock put together, oiled and left to run for a week.",

        "On the last Sunday of April the hill above the harbour is covered with kites of every shape: boxes, "
        "dragons, diamonds and long ribbons that twist in the wind. Some are bought in shops, but the best are "
        "made at home from paper, thin sticks and string, and decorated with paint or coloured tape. Prizes "
        "are given for the highest kite, the most beautiful one and the one that stays up longest. Last year a "
        "small girl won all three with a red kite her grandfather had helped her build.",

        "Before satellites and aerial photographs, a map was made by walking. The surveyor measured a base "
        "line with chains, then used a telescope on a tripod to read the angles to church towers, hilltops and "
        "other marks that could be seen from far away. From these angles a network of triangles was drawn, "
        "and the rest of the detail, such as roads, streams, fields and houses, was filled in by hand. A "
        "single sheet could take a team of four people most of a summer to complete.",

        "At low tide the rocks below the cliffs become a hundred small gardens. In each pool there are sea "
        "anemones like red and green jellies, tiny fish that dart under the weed, crabs that back away "
        "sideways, and snails grazing slowly on the stone. If you sit still for a few minutes, the pool comes "
        "alive in front of you. The rule on this beach is simple: look as long as you like, lift nothing you "
        "cannot put back exactly where it was, and leave before the water returns.",

        "The school choir practises on Tuesday and Thursday evenings in the hall, which has a cracked ceiling "
        "and a piano that is never quite in tune. There are thirty-four singers, from eleven to seventeen "
        "years old, and their teacher insists that every one of them learns to read music. In the spring they "
        "sing at the county festival, and in the summer they travel by coach to a town across the border to "
        "perform with a choir there. Their concerts are always full, and tickets sell out within days.",

        "Our allotment is a narrow strip of ground behind the railway station, just wide enough for four "
        "beds and a shed. In March we sow peas, onions and broad beans; in May, once the nights are warm, the "
        "tomatoes go out. Weeding takes most of the summer, and watering takes the rest. The harvest is never "
        "large, but there is nothing quite like eating potatoes that were in the ground an hour ago, with "
        "butter, salt and a little fresh mint from the corner by the gate.",

        "The weather station on the roof of the college has recorded the temperature, rainfall and wind every "
        "day since 1921. At first the readings were taken by a student at nine each morning and written in a "
        "ledger; today the instruments send their figures to a computer every ten minutes. The long record "
        "shows that spring now arrives about eleven days earlier than it did a century ago, and that the "
        "wettest month, which used to be November, is now more often January.",
    };
    // The vector lives until the program exits, so a caller may keep this reference, or pointers
    // into its strings, for as long as it needs them.
    return list;
}

// Headlines, each short enough for one line across a page at twice the text size.
inline const std::vector<std::string>& headlines() {
    // Six headlines, indexes 0 to 5. The longest, "A Century of Weather on the College Roof", is
    // 40 characters, so a longer headline added here should be checked against the page width at
    // twice the text size.
    static const std::vector<std::string> list = {
        "Kites Fill the Sky Above the Harbour",
        "A Century of Weather on the College Roof",
        "The Ferry That Carried a Whole Town",
        "Winter Market Returns to the Square",
        "How the Old Maps Were Made",
        "Life and Work Inside a Busy Hive",
    };
    // Like the paragraphs, this list is created once and shared; no caller can change it through
    // the const reference.
    return list;
}

// Captions of pictures, one line each.
inline const std::vector<std::string>& captions() {
    // Five captions, indexes 0 to 4. Unlike the paragraphs, none is split into joined literals, so
    // each string is exactly one caption sentence, ending in its full stop.
    static const std::vector<std::string> list = {
        "The ferry at the north bank, about 1905.",
        "Stalls in the square on the first evening.",
        "The summit station after a fall of snow.",
        "A keeper's lamp, now in the town museum.",
        "Kites over the harbour wall last April.",
    };
    // The reference stays valid for the whole run, the same as for every other list in this file.
    return list;
}

// Side notes for a framed box: a title line and a short paragraph.
struct SideNote {
    // The title is a short phrase and the text a paragraph meant for wrapping, so they are stored
    // apart rather than joined into one string.
    std::string title, text;
};

// Four notes, indexes 0 to 3. Their texts differ in length: the bee note is a single sentence,
// while each of the other three has two.
inline const std::vector<SideNote>& side_notes() {
    // Each entry is brace-initialised in field order, title first and then text. Adjacent literals
    // inside a text join into one string, so a note's text is always one string even where it is
    // written across two source lines.
    static const std::vector<SideNote> list = {
        {"Opening hours", "The museum is open daily from ten until five, except on Mondays. Entry is free "
                          "for children under twelve."},
        {"Did you know?", "A single bee makes about a twelfth of a teaspoon of honey in her whole life."},
        {"Getting there", "Trains leave the valley station every hour. The last train down departs at six "
                          "in the evening."},
        {"In numbers", "Eleven stalls in the first year, forty-two last winter, and more than nine "
                       "thousand visitors."},
    };
    return list;
}

// Running heads: the book's title and a chapter's title.
inline const std::vector<std::string>& book_titles() {
    // Book titles and chapter titles are kept as two separate lists, three here and five below. If
    // each is chosen on its own, fifteen different pairings are possible.
    static const std::vector<std::string> list = {"A History of Mill Bay", "Notes from the Valley",
                                                  "The Coast in Four Seasons"};
    return list;
}

// Five chapter titles, indexes 0 to 4. Their subjects echo some of the paragraphs, but nothing in
// this file links a chapter title to any particular paragraph.
inline const std::vector<std::string>& chapter_titles() {
    static const std::vector<std::string> list = {"The River Crossing", "Bread and Bakers", "Light on the Point",
                                                  "Markets and Fairs", "Surveyors at Work"};
    return list;
}

}  // namespace layout_texts
