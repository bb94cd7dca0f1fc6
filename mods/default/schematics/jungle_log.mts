{"size":[4,1,1],"palette":["air","default:jungletree"],"cells":[[1,200,12,0],[1,255,12,0],[1,255,12,0],[1,200,12,0]]}
