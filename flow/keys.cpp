/*
 * Builds the two key tables whose lists WAITFORCOMMAND searches, one with both cases of every
 * letter, one with lowercase alone. A list is only a pointer and a count into one of the arrays
 * here, so those arrays have to live as long as the tables do.
 */
#include "flow/keys.hpp"

namespace {

// N comes from the array's type, so a key added to an array is counted with no second edit:
// HOMEEITHERCASE gives 8, BACKLOWERCASE 1.
template <WORD N> constexpr COMMANDKEYS keys_of(const COMMANDKEY (&keys)[N]) {
    return {keys, N};
}

// No letter stands twice in a list, so the order of its entries doesn't change where a key leads.
constexpr COMMANDKEY HOMEEITHERCASE[] = {{'p', STEP::GAMESCREEN},
                                         {'P', STEP::GAMESCREEN},
                                         {'i', STEP::INSTRUCTIONSSCREEN},
                                         {'I', STEP::INSTRUCTIONSSCREEN},
                                         {'c', STEP::CREDITSSCREEN},
                                         {'C', STEP::CREDITSSCREEN},
                                         {'E', STEP::EXIT},
                                         {'e', STEP::EXIT}};
constexpr COMMANDKEY BACKEITHERCASE[] = {{'b', STEP::HOMESCREEN}, {'B', STEP::HOMESCREEN}};
constexpr COMMANDKEY ENDEITHERCASE[] = {{'h', STEP::HOMESCREEN}, {'H', STEP::HOMESCREEN}};

constexpr COMMANDKEY HOMELOWERCASE[] = {{'p', STEP::GAMESCREEN},
                                        {'i', STEP::INSTRUCTIONSSCREEN},
                                        {'c', STEP::CREDITSSCREEN},
                                        {'e', STEP::EXIT}};
constexpr COMMANDKEY BACKLOWERCASE[] = {{'b', STEP::HOMESCREEN}};
constexpr COMMANDKEY ENDLOWERCASE[] = {{'h', STEP::HOMESCREEN}};

} // namespace

const KEYTABLE EITHERCASEKEYS{keys_of(HOMEEITHERCASE), keys_of(BACKEITHERCASE),
                              keys_of(ENDEITHERCASE)};
const KEYTABLE LOWERCASEKEYS{keys_of(HOMELOWERCASE), keys_of(BACKLOWERCASE), keys_of(ENDLOWERCASE)};
