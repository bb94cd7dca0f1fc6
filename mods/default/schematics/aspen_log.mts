{"size":[3,1,1],"palette":["air","default:aspen_tree"],"cells":[[1,200,12,0],[1,255,12,0],[1,200,12,0]]}
