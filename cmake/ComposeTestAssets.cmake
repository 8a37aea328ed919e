# Builds the tests' assets folder: the shipped assets plus the test-only songs of
# tests/fixtures, whose catalog entries follow the shipped ones. The shipped catalog
# never names a fixture song, so players never see one.
# cmake -DSOURCE=<assets> -DFIXTURES=<tests/fixtures> -DOUT=<folder> -P ComposeTestAssets.cmake
file(REMOVE_RECURSE ${OUT})
file(COPY ${SOURCE}/ DESTINATION ${OUT})
file(COPY ${FIXTURES}/songs/ DESTINATION ${OUT}/songs)

file(READ ${SOURCE}/catalog/songs.json catalog)
file(READ ${FIXTURES}/catalog.json fixtures)
string(JSON count LENGTH "${catalog}" songs)
string(JSON extra LENGTH "${fixtures}" songs)
math(EXPR last "${extra} - 1")
foreach(i RANGE ${last})
    string(JSON entry GET "${fixtures}" songs ${i})
    string(JSON catalog SET "${catalog}" songs ${count} "${entry}")
    math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUT}/catalog/songs.json "${catalog}\n")
