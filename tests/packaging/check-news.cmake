cmake_minimum_required(VERSION 3.25)
# The change log and the metainfo's releases as cmake/News.cmake makes them from a NEWS file:
# two releases, paragraphs and wrapped items, text that CMake lists and XML hold specially; and
# the NEWS files it refuses. With -DREAD=FILE it only reads FILE (for a refusal, in a process of
# its own, as a refusal ends the script).
# Arguments: -DSOURCE_DIR=... -DWORK=a folder of its own
set(PROJECT_VERSION 2.0.1)
set(QUORVEL_RELEASE_DATE 2027-03-01)
set(QUORVEL_PACKAGE_MAINTAINER "The Quorvel developers <directory@example.org>")
set(CMAKE_BINARY_DIR ${WORK})
include(${SOURCE_DIR}/cmake/News.cmake)

if(READ)
  quorvel_read_news(${READ})
  return()
endif()

file(WRITE ${WORK}/NEWS "Quorvel 2.0.1 (2027-03-01)
==========================

Fixes; nothing [new] of <note> & more.

* Keeps a long item
  on two lines.
* A second item.
More text after the items.

Quorvel 2.0.0 (2026-12-14)
==========================

* The first.
")
quorvel_read_news(${WORK}/NEWS)
file(READ ${QUORVEL_CHANGELOG} changelog)
set(expected_changelog "quorvel (2.0.1) unstable; urgency=medium

  Fixes; nothing [new] of <note> & more.

  * Keeps a long item
    on two lines.
  * A second item.
  More text after the items.

 -- The Quorvel developers <directory@example.org>  Mon, 01 Mar 2027 00:00:00 +0000

quorvel (2.0.0) unstable; urgency=medium

  * The first.

 -- The Quorvel developers <directory@example.org>  Mon, 14 Dec 2026 00:00:00 +0000
")
set(expected_xml "    <release version=\"2.0.1\" date=\"2027-03-01\">
      <description>
        <p>Fixes; nothing [new] of &lt;note&gt; &amp; more.</p>
        <ul>
          <li>Keeps a long item on two lines.</li>
          <li>A second item.</li>
        </ul>
        <p>More text after the items.</p>
      </description>
    </release>
    <release version=\"2.0.0\" date=\"2026-12-14\">
      <description>
        <ul>
          <li>The first.</li>
        </ul>
      </description>
    </release>
")
set(problems "")
if(NOT changelog STREQUAL expected_changelog)
  string(APPEND problems "\nthe change log is\n${changelog}\nnot\n${expected_changelog}")
endif()
if(NOT QUORVEL_RELEASES_XML STREQUAL expected_xml)
  string(APPEND problems "\nthe releases are\n${QUORVEL_RELEASES_XML}\nnot\n${expected_xml}")
endif()

# Refused: a newest release that is not the version or the date of the build, text before the
# first heading, a release listed twice, an indented line that continues nothing, a bad date.
set(refused
  "Quorvel 2.0.0 (2027-03-01)\n=\n\n* x\n"
  "Quorvel 2.0.1 (2027-03-02)\n=\n\n* x\n"
  "Intro\n\nQuorvel 2.0.1 (2027-03-01)\n=\n\n* x\n"
  "Quorvel 2.0.1 (2027-03-01)\n=\n\n* x\n\nQuorvel 2.0.1 (2027-03-01)\n=\n\n* y\n"
  "Quorvel 2.0.1 (2027-03-01)\n=\n\n  x\n"
  "Quorvel 2.0.1 (2027-03-01)\n=\n\n* x\n\nQuorvel 1.0.0 (2026-13-01)\n=\n\n* y\n"
  "Quorvel 2.0.1 (2027-03-01)\n=\n")
set(i 0)
foreach(news IN LISTS refused)
  math(EXPR i "${i} + 1")
  file(WRITE ${WORK}/refused-${i} "${news}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DWORK=${WORK} -DREAD=${WORK}/refused-${i}
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    string(APPEND problems "\nthis NEWS was taken:\n${news}")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
